#pragma once
// PressInput: one frame of the pointer as the board reads it from the input
// snapshot. A press is the primary mouse button going down while no touch is
// on the screen, or the only touch beginning; a release is the button going
// up with no touch, or the only touch ending. With two or more touches there
// is neither. A cancelled gesture (a system gesture, the app leaving the
// screen) is no release: the pieces keep it apart.
#include "platform/core/Math.h"

namespace snapfit {

struct PressInput final {
  bool pressed = false;
  bool released = false;
  bool cancelled = false;
  // The screen point of the press, and the touch that made it (-1: the mouse).
  Vec2 pressAt{0, 0};
  int pressFinger = -1;
  // Where a taken group is held this frame: the only touch, else the mouse
  // (the platform's mouse position while two or more touches are down), and
  // that touch's id (-1: the mouse).
  Vec2 pointer{0, 0};
  int pointerFinger = -1;
  // Two or more touches are down: the fingers move the view, and the board
  // lets a held group go.
  bool twoFingers = false;

  // This frame's pointer, from the engine's input snapshot.
  static PressInput Read();
};

}  // namespace snapfit
