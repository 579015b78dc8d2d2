/*
 * Keeps one shared record of the installed source, the callers waiting for files, and the fetches
 * asked for at once or for later. Requests start or queue a fetch and return a status straight
 * away; Pump then starts the queued fetches and runs the callbacks. Both judge a file through
 * Peek, which asks the source about files it knows and the disk about others.
 */
#include "platform/storage/AssetFetch.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace snapfit {
namespace {

struct Waiter {
  std::string path;
  std::function<void(const AssetFetch::Status&)> done;
};

struct FetchState {
  std::unique_ptr<AssetFetch::Source> source;
  std::vector<Waiter> waiters;
  std::vector<std::string> started;  // fetches asked for at once, while under way
  std::vector<std::string> later;    // RequestLater files not started yet
  int quiet = 0;                     // pumps in a row with none of `started` under way
};


FetchState& Fetches() {
  static FetchState state;
  return state;
}

// The source has not been told of a queued file, so Peek may still give Missing or an old Failed;
// this check makes Pump hold the callback back until the fetch has started.
bool Waiting(const std::string& path) {
  const auto& later = Fetches().later;
  return std::find(later.begin(), later.end(), path) != later.end();
}

// With the error_code overload, a path that cannot be examined counts as no file instead of
// throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void AssetFetch::Install(std::unique_ptr<Source> source) {
  FetchState& f = Fetches();
  f.source = std::move(source);
  f.waiters.clear();
  f.started.clear();
  f.later.clear();
  f.quiet = 0;
}

bool AssetFetch::Knows(const std::string& path) {
  Source* source = Fetches().source.get();
  return source && source->Knows(path);
}

AssetFetch::Status AssetFetch::Peek(const std::string& path) {
  Source* source = Fetches().source.get();
  if (source && source->Knows(path)) {
    Status s = source->Poll(path);
    // Not started yet: the file may still have been here all along.
    if (s.state == State::Missing && IsFile(path)) s.state = State::Local;
    return s;
  }
  Status s;
  s.state = IsFile(path) ? State::Local : State::Missing;
  return s;
}

AssetFetch::Status AssetFetch::Request(const std::string& path) {
  FetchState& f = Fetches();
  // Leaves the queue first, so Pump does not start the same file again later.
  std::erase(f.later, path);
  Status s = Peek(path);
  Source* source = f.source.get();
  if ((s.state == State::Missing || s.state == State::Failed) && source && source->Knows(path)) {
    source->Start(path);
    s = source->Poll(path);
    if (s.state == State::Fetching) {
      f.started.push_back(path);
      f.quiet = 0;
    }
  }
  return s;
}

AssetFetch::Status AssetFetch::RequestLater(const std::string& path) {
  FetchState& f = Fetches();
  Status s = Peek(path);
  Source* source = f.source.get();
  if ((s.state == State::Missing || s.state == State::Failed) && source && source->Knows(path)) {
    if (!Waiting(path)) f.later.push_back(path);
    // Only this returned status is changed: Peek keeps giving the source's own answer until Pump
    // starts the file.
    s = Status{State::Fetching, 0, ""};
  }
  return s;
}

void AssetFetch::WhenReadyLater(const std::string& path,
                                std::function<void(const Status&)> done) {
  RequestLater(path);
  Fetches().waiters.push_back({path, std::move(done)});
}

void AssetFetch::WhenReady(const std::string& path, std::function<void(const Status&)> done) {
  Request(path);
  Fetches().waiters.push_back({path, std::move(done)});
}

bool AssetFetch::Available(const std::string& path) {
  const Status s = Peek(path);
  if (s.state == State::Local || s.state == State::Fetching) return true;
  Source* source = Fetches().source.get();
  return source && source->Knows(path) && source->Reachable(path);
}

bool AssetFetch::Gone(const std::string& path) {
  if (Peek(path).state == State::Local) return false;
  Source* source = Fetches().source.get();
  return source && source->Knows(path) && source->Gone(path);
}

void AssetFetch::Pump() {
  FetchState& f = Fetches();
  std::erase_if(f.started, [](const std::string& p) { return Peek(p).state != State::Fetching; });
  // The pump that finds the last urgent fetch over sets this to 1, so queued files start 29 pumps
  // later, at 30. After a longer calm, a newly queued file starts at the next pump.
  f.quiet = f.started.empty() ? f.quiet + 1 : 0;
  if (!f.later.empty() && f.quiet >= kQuietPumps) {
    // The whole queue starts together and none of it joins `started`, so these fetches do not
    // reset the quiet count.
    const std::vector<std::string> due = std::move(f.later);
    f.later.clear();
    for (const std::string& path : due)
      if (f.source && f.source->Knows(path)) f.source->Start(path);
  }
  auto& waiters = f.waiters;
  if (waiters.empty()) return;
  std::vector<std::pair<std::function<void(const Status&)>, Status>> ready;
  for (size_t i = 0; i < waiters.size();) {
    const Status s = Peek(waiters[i].path);
    if (s.state == State::Fetching || Waiting(waiters[i].path)) {
      ++i;
      continue;
    }
    // After the erase the next waiter sits at `i`, so the index stays put.
    ready.emplace_back(std::move(waiters[i].done), s);
    waiters.erase(waiters.begin() + long(i));
  }
  // Callbacks may ask for more files: they run after the list is settled.
  for (auto& [done, status] : ready)
    if (done) done(status);
}

}  // namespace snapfit
