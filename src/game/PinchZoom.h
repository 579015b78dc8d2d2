#pragma once
// PinchZoom: moves and zooms the view of the board. Two fingers pan and zoom
// it in either mode: the board point between them stays between them and the
// scale follows their distance. In move mode one finger or the mouse drags
// it and the wheel zooms. Panning moves `scrollPanel` (the board's copy, a
// root object, so its local and world positions agree); zooming changes the
// main camera's orthographic size. The camera itself is never moved. One per
// game scene; the game controller sets the pause, held and move flags on
// every fixed tick and asks for a fit of the view with ResetPosition.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class SceneObject;
struct Touch;

class PinchZoom final : public Component {
 public:
  // Frame tick: a glide under way takes its step (paused or not); unless
  // paused, two fingers pan and zoom; in move mode, with no piece group
  // held, one finger or the mouse pans and the wheel zooms.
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
  // ResetPositionIn reached over `seconds` of frame time instead of at once:
  // the view pans and zooms from where it is, easing out, paused or not. A
  // fit, a pinch, a pan or the wheel ends the glide where the view is then.
  void GlideIn(float _min_x, float _min_y, float _max_x, float _max_y, Rect area, float seconds);
  // A glide is under way.
  bool Gliding() const { return glide_seconds > 0; }
  // The main camera's orthographic size <- zoom clamped to [minScale, maxScale].
  void SetZoom(float zoom);
  void SetPause(bool b) { is_pause = b; }
  // A piece group is held: one finger and the mouse leave the view alone;
  // two fingers still move it (the board lets the group go as they land).
  void SetHeld(bool b) { is_held = b; }
  void SetMove(bool b) { IsMove = b; }

  // The object that panning moves; set by the game controller on creation.
  Ref<SceneObject> scrollPanel;
  // A part of the screen (a UI rectangle, while active) where one finger and
  // the mouse neither pan nor zoom: the trays' strip, which scrolls itself.
  Ref<SceneObject> KeepOut;
  // Largest orthographic size (farthest view).
  float maxScale = 20;
  // Smallest orthographic size (closest view).
  float minScale = 3.5f;

 private:
  // Puts `scrollPanel` at the world point q plus the grab offset (x, y only;
  // its own z is kept).
  void Move(Vec3 q);
  // Two touches this frame: the size is the gesture's reference size times
  // the fingers' reference distance over their distance now, and the panel
  // keeps under their midpoint the board point that was under it.
  void Pinch(const Touch& t0, const Touch& t1);
  // The wheel turned by `steps` this frame (positive: up, zooms in): each
  // notch scales the target size by 1.1 (up: divides), within the clamps;
  // the size then moves toward that target by at most 20 world units per
  // second of frame time, over as many frames as it takes.
  void WheelZoom(float steps);

  // The glide's step for this frame's time; it ends on reaching its end.
  void StepGlide();
  // The screen point lies on KeepOut.
  bool InKeepOut(Vec2 screen) const;
  // True while no one-finger drag is armed.
  bool is_move_now = true;
  // The mouse button went down off KeepOut: its drag pans.
  bool mouse_pan = true;
  // A pinch has happened since the last frame without touches.
  bool is_zoom = false;
  // Input is blocked (set by the game controller).
  bool is_pause = false;
  // A piece group is held (set by the game controller).
  bool is_held = false;
  // Move mode (set by the game controller).
  bool IsMove = false;
  // Grab offset: panel position minus the world point grabbed (under the
  // finger, the mouse, or the midpoint of two fingers).
  Vec3 DeltaPos{0, 0, 0};
  // The size the wheel is zooming to; 0 while none (a pinch or a fit ends it).
  float wheel_target = 0;
  // The two-finger gesture under way: its fingers, and the distance between
  // them (pixels) at which the camera had `pinch_size`. Taken again when the
  // fingers change, after a blocked frame or a fit, and where a clamp stops
  // the zoom, so that turning back at a clamp zooms again at once.
  bool pinch_on = false;
  int pinch_finger0 = 0;
  int pinch_finger1 = 0;
  float pinch_distance = 0;
  float pinch_size = 0;

  // The glide under way (GlideIn): the panel's position and the camera's
  // size at its start and its end, its length and the time gone; none while
  // glide_seconds is 0.
  Vec3 glide_from{0, 0, 0};
  Vec3 glide_to{0, 0, 0};
  float glide_size_from = 0;
  float glide_size_to = 0;
  float glide_seconds = 0;
  float glide_time = 0;

  static inline Ref<PinchZoom> pinchZoom;
};

}  // namespace snapfit
