#pragma once
// The orthographic camera. The first live, active camera is the main one.
// Its size is half the visible height in world units; it looks at the x, y
// of its scene object's world position.
#include "platform/core/Component.h"
#include "platform/gfx/OrthoCamera.h"

namespace snapfit {

class Camera final : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

  // The main camera, or nullptr when the scenes hold none. Kept from the last
  // call while it lives and is shown, so asking every tick costs no search.
  static Camera* main();
  // The view for the current screen size.
  CameraView view() const;
  // The main camera's view, or a default view of the whole screen when there is no camera.
  static CameraView MainView();
  // World point of a screen point (pixels, origin bottom left) at depth screen.z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace snapfit
