#pragma once
// Writes files in the background, each the atomic way of WriteFileAtomic
// (temporary file, sync, rename), so that a frame that saves waits neither
// for the disk nor for the bytes to be built. One worker thread takes the
// requests in the order they were made:
// - per path the newest request wins: one still waiting when a newer one
//   for the same path arrives is dropped (the newer one takes its turn at
//   the end of the queue), and its ticket reports the newer one's outcome;
//   the file thus ends holding the newest state, and a state older than one
//   already written never replaces it;
// - a request builds its bytes on the worker (from a copy of the state the
//   caller took); a build that fails writes nothing and leaves the file as
//   it was;
// - Flush() waits until every request made before it is written or failed.
// Synchronous (SetSynchronous(true): a build without threads, such as the
// browser's), every request is built and written inside Write instead.
// A process forked from one with a writer at work starts a worker of its
// own and leaves the parent's requests to the parent.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace snapfit {

class BackgroundWriter final {
 public:
  // Makes the file's bytes into `out`; false, with the reason in `error`,
  // when there is nothing that may be written. Runs on the worker thread:
  // it must read nothing the main thread changes.
  using Build = std::function<bool(std::string& out, std::string& error)>;

  // What became of a request; read on any thread.
  class Ticket final {
   public:
    // The request (or the newer one that replaced it) has been written or has failed.
    bool done() const;
    // Written; meaningful once done.
    bool ok() const;
    // The bytes were built (a failure then lies with the file system); once done.
    bool built() const;
    // Why it failed: the build's reason or the file system's; once done.
    std::string error() const;

   private:
    friend class BackgroundWriter;
    mutable std::mutex mutex_;
    bool done_ = false;
    bool ok_ = false;
    bool built_ = false;
    std::string error_;
  };

  BackgroundWriter() = default;
  // Writes what is still queued, then stops the worker.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // The writer of the process (the saved game's); it lives to the end of
  // the process, so flush it before the program ends.
  static BackgroundWriter& Global();

  // Queues the file at `path` built by `build`; returns at once (or, when
  // synchronous, once it is written).
  std::shared_ptr<const Ticket> Write(std::string path, Build build);
  // Waits until every request made so far is done.
  void Flush();
  // Starts the worker now instead of at the first request (the browser's
  // threaded page: a thread started later may wait for the page's thread to
  // return to the browser, so a Flush from it in the same frame would never
  // end). Does nothing when synchronous or already started.
  void StartWorker();
  // No request is waiting or being written.
  bool idle() const;
  // Write on the calling thread from now on (true), or on the worker
  // (false, the default). Switching to synchronous first flushes.
  void SetSynchronous(bool synchronous);
  bool synchronous() const;

 private:
  struct Request {
    std::string path;
    Build build;
    std::vector<std::shared_ptr<Ticket>> tickets;  // its own and those it replaced
  };
  static void Run(Request& request);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a request arrived, or stop
  std::condition_variable idle_;  // the queue ran empty
  std::deque<Request> queue_;
  bool busy_ = false;  // the worker holds a request
  bool stop_ = false;
  bool synchronous_ = false;
  std::unique_ptr<std::thread> worker_;  // started with the first request

  // A child made by fork() has no worker: it starts its own, and the
  // parent's requests are not its to write (their tickets fail).
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();
};

}  // namespace snapfit
