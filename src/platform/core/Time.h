#pragma once
// Game time of the running engine: advanced by the frame loop, never read
// from the wall clock, so tests with a fixed clock see exact values.

namespace snapfit {

class Time final {
 public:
  // Seconds of game time since the start of the run.
  static float time();
  // Duration of this frame; inside a fixed tick, the fixed step.
  static float deltaTime();
  // The fixed tick's time step (0.02 s by default).
  static float fixedDeltaTime();
  // Frames completed before this one.
  static long frameCount();
};

}  // namespace snapfit
