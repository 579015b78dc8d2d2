#pragma once
// PinchZoom: moves and zooms the view of the board while move mode is on.
// Panning moves `scrollPanel` (the board's copy, a root object, so its local
// and world positions agree); zooming changes the main camera's orthographic
// size. The camera itself is never moved. One per game scene; the game
// controller sets the pause and move flags on every fixed tick and asks for a
// fit of the view with ResetPosition.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class SceneObject;

class PinchZoom final : public Component {
 public:
  // Frame tick: pinch, wheel and drag input, unless paused or move mode is off.
  void Update() override;

  // The scene's camera controller: the cached one while it exists, else a
  // search of the loaded scenes; logs an error and returns nullptr when none.
  static PinchZoom* Instance();

  // Centres the box (world corners) on the world origin by moving
  // `scrollPanel` and zooms so that it takes at most 95% of the view's height
  // and width, within [minScale, maxScale]. Nothing without a `scrollPanel`.
  void ResetPosition(float _min_x, float _min_y, float _max_x, float _max_y);
  // The same fit into the part `area` of the screen (pixels, origin bottom
  // left) instead of the whole screen: the box's centre goes to the area's
  // centre and the box takes at most 95% of the area's height and width,
  // within [minScale, maxScale]. Used where a panel covers the rest.
  void ResetPositionIn(float _min_x, float _min_y, float _max_x, float _max_y, Rect area);
  // The main camera's orthographic size <- zoom clamped to [minScale, maxScale].
  void SetZoom(float zoom);
  void SetPause(bool b) { is_pause = b; }
  void SetMove(bool b) { IsMove = b; }

  // The object that panning moves; set by the game controller on creation.
  Ref<SceneObject> scrollPanel;
  // Largest orthographic size (farthest view).
  float maxScale = 20;
  // Smallest orthographic size (closest view).
  float minScale = 3.5f;

 private:
  // Puts `scrollPanel` at the world point q plus the grab offset (x, y only;
  // its own z is kept).
  void Move(Vec3 q);
  // Steps the orthographic size toward its current value plus `direction`, by
  // at most 20 world units per second of frame time.
  void Zoom(float direction);
  // The wheel turned by `steps` this frame (positive: up, zooms in): each
  // notch scales the target size by 1.1 (up: divides), within the clamps;
  // the size then moves toward that target by at most 20 world units per
  // second of frame time, over as many frames as it takes.
  void WheelZoom(float steps);

  // True while no one-finger drag is armed.
  bool is_move_now = true;
  // A pinch has happened since the last frame without touches.
  bool is_zoom = false;
  // Input is blocked (set by the game controller).
  bool is_pause = false;
  // Move mode (set by the game controller).
  bool IsMove = false;
  // Grab offset: panel position minus the world point grabbed.
  Vec3 DeltaPos{0, 0, 0};
  // The size the wheel is zooming to; 0 while none (a pinch or a fit ends it).
  float wheel_target = 0;

  static inline Ref<PinchZoom> pinchZoom;
};

}  // namespace snapfit
