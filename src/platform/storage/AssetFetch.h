#pragma once
// Asset files that may not be on this machine yet. The browser build carries
// only what its first screens need; its large assets (level pictures,
// backgrounds, music) wait on the server until first needed. A backend that
// can fetch them installs a Source; without one (the desktop, the tests)
// every asset is a local file or missing.
//
// A fetched file lands at its own path (under the asset folder), so once it
// is in, the game reads it like any other file. All calls are main thread
// only; callbacks run on the main thread at the start of a frame (from the
// backend's event poll), never inside the call that asked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace snapfit {

class AssetFetch final {
 public:
  enum class State {
    Local,     // the file is here
    Fetching,  // on its way
    Failed,    // it could not be fetched (`error` says why); asking again tries again
    Missing,   // neither here nor fetchable
  };
  struct Status {
    State state = State::Missing;
    float fraction = 0;  // of the bytes, while fetching
    std::string error;
  };

  // What a platform fetches through.
  class Source {
   public:
    virtual ~Source() = default;
    // `path` is one of the files the source can fetch.
    virtual bool Knows(const std::string& path) const = 0;
    // Starts fetching `path` (a file it knows) unless that is under way.
    virtual void Start(const std::string& path) = 0;
    // Where the fetch of `path` stands: Fetching, Local once written, Failed.
    virtual Status Poll(const std::string& path) = 0;
    // A fetch could succeed now: the network is there, or the browser keeps
    // the file for offline use.
    virtual bool Reachable(const std::string& path) const = 0;
    // The last fetch of `path` found that the server has no copy this
    // version can use (not a network failure): fetching again will not help.
    virtual bool Gone(const std::string& /*path*/) const { return false; }
  };

  // Puts `source` in place (null removes it); pending callbacks are dropped.
  static void Install(std::unique_ptr<Source> source);
  // `path` is a file the installed source fetches (whether here yet or not).
  static bool Knows(const std::string& path);
  // Where `path` stands, without starting anything.
  static Status Peek(const std::string& path);
  // As Peek, but starts the fetch of a file that is not here and can be fetched.
  static Status Request(const std::string& path);
  // Requests `path` and calls `done(status)` once it is Local, Failed or
  // Missing, at a later frame's start (a file already here: at the next one).
  static void WhenReady(const std::string& path, std::function<void(const Status&)> done);
  // As Request, for a file no screen waits for (music): its fetch starts only
  // once no other fetch has been under way for kQuietPumps frames, so that
  // over a slow network the pictures a screen needs come first. A file
  // waiting its turn reads as Fetching; a Request of it starts it at once.
  static Status RequestLater(const std::string& path);
  // WhenReady, fetched as RequestLater fetches.
  static void WhenReadyLater(const std::string& path,
                             std::function<void(const Status&)> done);
  static constexpr int kQuietPumps = 30;
  // The file is here, or a fetch could bring it now.
  static bool Available(const std::string& path);
  // The file is not here and the server has no copy of it to be had (Source::Gone).
  static bool Gone(const std::string& path);
  // Runs the callbacks whose files are ready. The backend calls it once a frame.
  static void Pump();
};

}  // namespace snapfit
