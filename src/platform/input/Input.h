#pragma once
// Touch and mouse input: one snapshot per frame, built from the events the
// backend (or a script) queued since the last frame. Screen coordinates are
// pixels with the origin at the bottom left. Touches never arrive as mouse
// button events; while a touch is down the reported mouse position follows the
// first touch, so code that follows "the pointer" works for fingers too.
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace snapfit {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Kind { MouseDown, MouseUp, MouseMove, Wheel, TouchBegan, TouchMoved, TouchStationary,
                    TouchEnded, TouchCancelled };
  Kind kind = Kind::MouseMove;
  Vec2 position;   // screen pixels, origin bottom left
  int id = 0;      // touch id; mouse button (0 = primary)
  float wheel = 0;  // wheel steps, positive away from the user
};

// How far beyond the screen an event's position may lie, in screen widths
// (x) and heights (y), and the most wheel steps one event may carry.
// Positions and wheel steps outside are clamped as events enter the frame's
// state.
inline constexpr float kPointerReach = 4;
inline constexpr float kMaxWheelSteps = 100;

// `e` with its position within the reach of the screen (NaN reads as 0) and
// its wheel steps within kMaxWheelSteps: what the game sees of any event.
InputEvent ClampedEvent(InputEvent e);

// The state of one frame.
struct InputState {
  std::vector<Touch> touches;
  Vec2 realMouse;        // where the mouse itself is
  Vec2 mousePosition;    // the mouse, or the first touch while touches exist
  bool buttonDown[3] = {false, false, false};
  bool buttonUp[3] = {false, false, false};
  bool buttonHeld[3] = {false, false, false};
  float wheel = 0;

  // Builds this frame's state from the previous one and the queued events.
  // Events that would make a second change of one touch or button in the same
  // frame (down and up together) stay queued for the next frame, so every
  // press and release is seen in a frame of its own.
  void Advance(std::deque<InputEvent>& queue);
};

// Static access to the running engine's snapshot.
class Input final {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButton(int button);
  static Vec3 mousePosition();
  static float mouseScrollDelta();
  // A touch was cancelled in this frame and no touch stays down: the
  // platform ended the gesture (a system gesture, focus lost mid-drag).
  static bool touchesCancelled();
  static const InputState& state();
  // Queue an event for the next frame (backends, scripts, tests).
  static void Push(const InputEvent& e);
};

}  // namespace snapfit
