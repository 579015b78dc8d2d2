#include "platform/storage/AssetFetch.h"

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
};

FetchState& Fetches() {
  static FetchState state;
  return state;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void AssetFetch::Install(std::unique_ptr<Source> source) {
  Fetches().source = std::move(source);
  Fetches().waiters.clear();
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
  Status s = Peek(path);
  Source* source = Fetches().source.get();
  if ((s.state == State::Missing || s.state == State::Failed) && source && source->Knows(path)) {
    source->Start(path);
    s = source->Poll(path);
  }
  return s;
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
  auto& waiters = Fetches().waiters;
  if (waiters.empty()) return;
  std::vector<std::pair<std::function<void(const Status&)>, Status>> ready;
  for (size_t i = 0; i < waiters.size();) {
    const Status s = Peek(waiters[i].path);
    if (s.state == State::Fetching) {
      ++i;
      continue;
    }
    ready.emplace_back(std::move(waiters[i].done), s);
    waiters.erase(waiters.begin() + long(i));
  }
  // Callbacks may ask for more files: they run after the list is settled.
  for (auto& [done, status] : ready)
    if (done) done(status);
}

}  // namespace snapfit
