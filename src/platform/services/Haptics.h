#pragma once
// The phone's vibration motor, for short taps of feedback (a snap, the
// finish). A backend whose platform can vibrate installs a vibrator; without
// one (the desktop, headless runs) a request does nothing. Every request is
// counted, so tests and the state dump can tell what the game asked for.
//
// Implemented: Vibrate, the vibrator a backend installs (the browser's
// navigator.vibrate), call counts.
// Missing: a desktop vibrator (SDL2 has none for the machine itself).
#include <functional>

namespace snapfit {

class Haptics final {
 public:
  // Asks for a vibration of `milliseconds`; returns at once. Main thread only.
  static void Vibrate(int milliseconds);
  // Installed by a backend that can vibrate; nullptr removes it.
  static void SetVibrator(std::function<void(int milliseconds)> vibrator);

  // Requests since the start of the run (or the last ResetCounts), and the
  // length of the last one (0 before any).
  static int vibrateCount();
  static int lastMilliseconds();
  // Tests start from zero.
  static void ResetCounts();

  Haptics() = delete;
};

}  // namespace snapfit
