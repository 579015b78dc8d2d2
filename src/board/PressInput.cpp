/*
 * Turns the engine's input snapshot into one frame's press, release and pointer, branching on the
 * touch count.
 */
#include "board/PressInput.h"

#include "platform/input/Input.h"

namespace snapfit {

PressInput PressInput::Read() {
  PressInput in;
  const int touches = Input::touchCount();
  in.cancelled = Input::touchesCancelled();
  // Stands for zero or several touches; a single touch overwrites it below.
  in.pointer = Input::state().mousePosition;
  if (touches == 0) {
    in.pressed = Input::GetMouseButtonDown(0);
    in.released = Input::GetMouseButtonUp(0);
    in.pressAt = in.pointer;
  } else if (touches == 1) {
    const Touch touch = Input::GetTouch(0);
    in.pressed = touch.phase == TouchPhase::Began;
    in.released = touch.phase == TouchPhase::Ended;
    in.pressAt = in.pointer = touch.position;
    in.pointerFinger = touch.fingerId;
    // Stays -1 on later frames of the same drag, unlike pointerFinger.
    if (in.pressed) in.pressFinger = touch.fingerId;
  } else {
    in.twoFingers = true;
  }
  return in;
}

}  // namespace snapfit
