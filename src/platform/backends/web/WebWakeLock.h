#pragma once
// The screen kept on while a game is played (the Screen Wake Lock API).
//
// Provides:
// - the lock asked for while it is wanted and let go once it is not; a lock
//   the browser lets go (the page hidden) asked for again at the next wanted
//   frame
// - a refusal (no such API, the page not visible, a browser setting) said once
//   in the log, the request tried again at most every 5 s
// - Module.snapfitWakeLock: the state, for the page and its tests
// Limits: wanted in a game only; elsewhere the browser decides when the screen
// sleeps (no sleep time-out of the game's own there).
// Depends on: js/library_snapfit_wake_lock.js.
namespace snapfit {

class WebWakeLock final {
 public:
  // Asks for the lock, or lets it go; called every frame (the page's thread).
  void Want(bool want);
};

}  // namespace snapfit
