#include "platform/storage/BackgroundWriter.h"

#include <pthread.h>

#include <mutex>

#include <utility>

#include "platform/storage/AtomicFile.h"

namespace snapfit {

bool BackgroundWriter::Ticket::done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

bool BackgroundWriter::Ticket::ok() const {
  std::lock_guard lock(mutex_);
  return ok_;
}

bool BackgroundWriter::Ticket::built() const {
  std::lock_guard lock(mutex_);
  return built_;
}

std::string BackgroundWriter::Ticket::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_ && worker_->joinable()) worker_->join();
}

namespace {
BackgroundWriter* g_global = nullptr;
std::once_flag g_globalMade;
}  // namespace

BackgroundWriter& BackgroundWriter::Global() {
  // Never destroyed: at exit other statics the worker uses may be gone
  // already. The program flushes it before it ends (the quit's pause does).
  std::call_once(g_globalMade, [] {
    g_global = new BackgroundWriter;
    ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
  });
  return *g_global;
}

// The writer's lock is held across fork(), so the child never inherits it
// taken by a worker that does not exist there.
void BackgroundWriter::BeforeFork() { g_global->mutex_.lock(); }

void BackgroundWriter::AfterForkInParent() { g_global->mutex_.unlock(); }

void BackgroundWriter::AfterForkInChild() {
  // The parent's writer, its worker and its waits do not exist here: the
  // child gets a writer of its own (the old one, lock taken, is left alone).
  BackgroundWriter* old = g_global;
  (void)old->worker_.release();
  for (Request& r : old->queue_)
    for (const auto& t : r.tickets) {
      std::lock_guard lock(t->mutex_);
      t->error_ = "left to the process this one was forked from";
      t->done_ = true;
    }
  g_global = new BackgroundWriter;
}

void BackgroundWriter::Run(Request& request) {
  std::string bytes, error;
  const bool built = request.build && request.build(bytes, error);
  if (!request.build) error = "nothing to write";
  const bool ok = built && WriteFileAtomic(request.path, bytes, &error);
  for (const auto& t : request.tickets) {
    std::lock_guard lock(t->mutex_);
    t->ok_ = ok;
    t->built_ = built;
    t->error_ = ok ? std::string() : error;
    t->done_ = true;
  }
}

std::shared_ptr<const BackgroundWriter::Ticket> BackgroundWriter::Write(std::string path,
                                                                         Build build) {
  auto ticket = std::make_shared<Ticket>();
  std::unique_lock lock(mutex_);
  if (synchronous_) {
    lock.unlock();
    Request request{std::move(path), std::move(build), {ticket}};
    Run(request);
    return ticket;
  }
  // A waiting request for the same path gives way to this one, which goes
  // to the end of the queue: what was asked for after the older one (a file
  // that depends on it) is still written before the newer state.
  std::vector<std::shared_ptr<Ticket>> tickets;
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->path == path) {
      tickets = std::move(it->tickets);
      queue_.erase(it);
      break;
    }
  tickets.push_back(ticket);
  queue_.push_back({std::move(path), std::move(build), std::move(tickets)});
  if (!worker_) worker_ = std::make_unique<std::thread>([this] { Work(); });
  lock.unlock();
  wake_.notify_one();
  return ticket;
}

void BackgroundWriter::StartWorker() {
  std::lock_guard lock(mutex_);
  if (!worker_ && !synchronous_) worker_ = std::make_unique<std::thread>([this] { Work(); });
}

void BackgroundWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left
    Request request = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    Run(request);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void BackgroundWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool BackgroundWriter::idle() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !busy_;
}

void BackgroundWriter::SetSynchronous(bool synchronous) {
  if (synchronous) Flush();
  std::lock_guard lock(mutex_);
  synchronous_ = synchronous;
}

bool BackgroundWriter::synchronous() const {
  std::lock_guard lock(mutex_);
  return synchronous_;
}

}  // namespace snapfit
