#include "game/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace snapfit {
namespace {

// The wheel changes the size by at most this many world units per second.
constexpr float kZoomSpeed = 20.0f;
// Fingers closer than this (pixels) give no scale: the distance is too
// small to divide by.
constexpr float kPinchMinDistance = 1.0f;
// One wheel notch scales the size by this factor (up: divided, down:
// multiplied), so every notch zooms alike at any size; a touchpad's
// fractional steps scale by the matching power.
constexpr float kWheelNotch = 1.1f;

}  // namespace

PinchZoom* PinchZoom::Instance() {
  return LookupInstance(pinchZoom, "Error PinchZoom script class not found in scene ");
}

void PinchZoom::SetZoom(float zoom) {
  if (Camera* cam = Camera::main()) cam->orthographicSize = Clamp(zoom, minScale, maxScale);
}

void PinchZoom::Move(Vec3 q) {
  SceneObject* panel = scrollPanel.get();
  if (!panel) return;
  Transform& t = panel->transform();
  t.SetLocalPosition({q.x + DeltaPos.x, q.y + DeltaPos.y, t.localPosition().z});
}

void PinchZoom::WheelZoom(float steps) {
  Camera* cam = Camera::main();
  if (!cam) return;
  const float current = cam->orthographicSize;
  if (steps != 0) {
    // Notches add up: a notch before the last one was reached counts from its target.
    const float from = wheel_target > 0 ? wheel_target : current;
    wheel_target = Clamp(from * std::pow(kWheelNotch, -steps), minScale, maxScale);
  }
  if (wheel_target <= 0) return;
  SetZoom(MoveTowards(current, wheel_target, kZoomSpeed * Time::deltaTime()));
  if (cam->orthographicSize == wheel_target || cam->orthographicSize == current)
    wheel_target = 0;  // reached, or held at a clamp
}

void PinchZoom::ResetPosition(float _min_x, float _min_y, float _max_x, float _max_y) {
  glide_seconds = 0;  // a fit ends a glide under way
  SceneObject* panel = scrollPanel.get();
  if (!panel) return;
  wheel_target = 0;  // the fit wins over a wheel zoom still under way
  pinch_on = false;  // and a two-finger gesture counts afresh from it
  const Vec3 p = panel->transform().position();
  const Vec2 a{_min_x - p.x, _min_y - p.y};
  const Vec2 b{_max_x - p.x, _max_y - p.y};
  DeltaPos = {0, 0, 0};
  const Vec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  Move({-c.x, -c.y, 0});
  const float aspect = float(Screen::height()) / float(Screen::width());
  SetZoom(std::max(std::fabs(b.y - a.y) / 1.9f, std::fabs(b.x - a.x) / 1.9f * aspect));
}

void PinchZoom::ResetPositionIn(float _min_x, float _min_y, float _max_x, float _max_y,
                                Rect area) {
  glide_seconds = 0;  // a fit ends a glide under way
  SceneObject* panel = scrollPanel.get();
  Camera* cam = Camera::main();
  const float W = float(Screen::width()), H = float(Screen::height());
  if (!panel || !cam || area.width <= 0 || area.height <= 0 || W <= 0 || H <= 0) return;
  wheel_target = 0;
  pinch_on = false;
  const Vec3 p = panel->transform().position();
  const Vec2 a{_min_x - p.x, _min_y - p.y};
  const Vec2 b{_max_x - p.x, _max_y - p.y};
  DeltaPos = {0, 0, 0};
  // The size at which the box takes 95% of the area's height, or of its width.
  const float byHeight = std::fabs(b.y - a.y) / 1.9f * H / area.height;
  const float byWidth = std::fabs(b.x - a.x) / 1.9f * H / area.width;
  SetZoom(std::max(byHeight, byWidth));
  // The area's centre in world units, seen from the camera's centre.
  const float size = cam->orthographicSize;
  const float unitsPerPixel = 2 * size / H;
  const Vec3 camAt = cam->transform().position();
  const Vec2 target{camAt.x + (area.x + area.width / 2 - W / 2) * unitsPerPixel,
                    camAt.y + (area.y + area.height / 2 - H / 2) * unitsPerPixel};
  const Vec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  Move({target.x - c.x, target.y - c.y, 0});
}

void PinchZoom::GlideIn(float _min_x, float _min_y, float _max_x, float _max_y, Rect area,
                        float seconds) {
  SceneObject* panel = scrollPanel.get();
  Camera* cam = Camera::main();
  if (!panel || !cam) return;
  Transform& t = panel->transform();
  const Vec3 from = t.localPosition();
  const float sizeFrom = cam->orthographicSize;
  glide_seconds = 0;
  // The fit works the end out; the view then goes back to where it was and
  // moves there frame by frame.
  ResetPositionIn(_min_x, _min_y, _max_x, _max_y, area);
  if (seconds <= 0) return;
  glide_to = t.localPosition();
  glide_size_to = cam->orthographicSize;
  glide_from = from;
  glide_size_from = sizeFrom;
  glide_time = 0;
  glide_seconds = seconds;
  t.SetLocalPosition(from);
  cam->orthographicSize = sizeFrom;
}

void PinchZoom::Pinch(const Touch& t0, const Touch& t1) {
  Camera* cam = Camera::main();
  SceneObject* panel = scrollPanel.get();
  const Vec2 mid = (t0.position + t1.position) * 0.5f;
  const float distance = Vec2::Distance(t0.position, t1.position);
  const Vec3 at = cam->ScreenToWorldPoint({mid.x, mid.y, 0});
  if (!pinch_on || t0.fingerId != pinch_finger0 || t1.fingerId != pinch_finger1) {
    // A new pair of fingers: the view stays as it is this frame.
    pinch_on = true;
    pinch_finger0 = t0.fingerId;
    pinch_finger1 = t1.fingerId;
    pinch_distance = distance;
    pinch_size = cam->orthographicSize;
    wheel_target = 0;
    if (panel) DeltaPos = panel->transform().localPosition() - at;
    return;
  }
  if (distance >= kPinchMinDistance && pinch_distance >= kPinchMinDistance) {
    const float want = pinch_size * (pinch_distance / distance);
    SetZoom(want);
    if (cam->orthographicSize != want) {
      // Held at a clamp: the scale counts from here.
      pinch_distance = distance;
      pinch_size = cam->orthographicSize;
    }
  } else {
    pinch_distance = distance;
    pinch_size = cam->orthographicSize;
  }
  // The grab offset was taken under the midpoint: the same board point goes
  // back under it at the new size.
  Move(cam->ScreenToWorldPoint({mid.x, mid.y, 0}));
}

void PinchZoom::Update() {
  // Every step below converts screen points through the main camera; a scene
  // without one has nothing to pan or zoom.
  Camera* cam = Camera::main();
  if (glide_seconds > 0) StepGlide();
  if (is_pause || !cam) {
    pinch_on = false;
    return;
  }
  auto world = [cam](Vec2 s) { return cam->ScreenToWorldPoint({s.x, s.y, 0}); };
  auto panelPosition = [this] {
    SceneObject* panel = scrollPanel.get();
    return panel ? panel->transform().localPosition() : Vec3{};
  };

  const int touches = Input::touchCount();
  // A gesture of the player's stops a glide where the view is.
  if (touches > 0 || Input::GetMouseButton(0) || Input::mouseScrollDelta() != 0) glide_seconds = 0;

  // Two fingers pan and zoom in either mode, a held piece group or none:
  // the first two touches, while neither has been cancelled.
  if (touches >= 2) {
    const Touch t0 = Input::GetTouch(0);
    const Touch t1 = Input::GetTouch(1);
    if (t0.phase != TouchPhase::Canceled && t1.phase != TouchPhase::Canceled) {
      Pinch(t0, t1);
      is_zoom = true;
      return;
    }
  }
  pinch_on = false;

  // After a pinch nothing pans until every finger has been lifted.
  if (touches == 0) {
    is_zoom = false;
  } else if (is_zoom) {
    return;
  }
  if (!IsMove || is_held) return;

  // One finger drags the panel; the grab offset is taken when the touch begins.
  if (touches == 1) {
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began && InKeepOut(t.position)) {
      is_move_now = true;
    } else if (t.phase == TouchPhase::Began) {
      DeltaPos = panelPosition() - world(t.position);
      is_move_now = false;
    } else if (t.phase == TouchPhase::Moved && !is_move_now) {
      Move(world(t.position));
    } else if (t.phase == TouchPhase::Ended && !is_move_now) {
      is_move_now = true;
    }
  }
  if (touches > 0) return;

  // Mouse: the wheel zooms (scrolling up zooms in), the left button drags.
  const Vec3 mouse = Input::mousePosition();
  const bool kept = InKeepOut(mouse.xy());
  WheelZoom(kept ? 0.0f : Input::mouseScrollDelta());
  if (Input::GetMouseButtonDown(0)) {
    mouse_pan = !kept;
    DeltaPos = panelPosition() - world(mouse.xy());
  }
  if (Input::GetMouseButton(0) && mouse_pan) Move(world(mouse.xy()));
}

void PinchZoom::StepGlide() {
  SceneObject* panel = scrollPanel.get();
  Camera* cam = Camera::main();
  if (!panel || !cam) {
    glide_seconds = 0;
    return;
  }
  glide_time = std::min(glide_time + Time::deltaTime(), glide_seconds);
  // Ease out (a cubic): quick at first, settling softly.
  const float u = 1 - glide_time / glide_seconds;
  const float k = 1 - u * u * u;
  Transform& t = panel->transform();
  t.SetLocalPosition(glide_from + (glide_to - glide_from) * k);
  cam->orthographicSize = glide_size_from + (glide_size_to - glide_size_from) * k;
  if (glide_time >= glide_seconds) glide_seconds = 0;
}

bool PinchZoom::InKeepOut(Vec2 screen) const {
  const SceneObject* area = KeepOut.get();
  if (!area || !area->activeInHierarchy()) return false;
  const Rect r = UiScreenRectOf(*area);
  return screen.x >= r.x && screen.x <= r.x + r.width && screen.y >= r.y &&
         screen.y <= r.y + r.height;
}

}  // namespace snapfit
