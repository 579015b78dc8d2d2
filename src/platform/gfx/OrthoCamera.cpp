/*
 * The two conversions scale by UnitsPerPixel about the screen's centre, so on x and y one undoes
 * the other, up to rounding, as long as that scale is not 0.
 */
#include "platform/gfx/OrthoCamera.h"

namespace snapfit {

float UnitsPerPixel(const CameraView& view) {
  // Size 5 and height 960 give 10 / 960, about 0.0104 units per pixel.
  return view.height > 0 ? 2.0f * view.size / float(view.height) : 0.0f;
}

Vec3 ScreenToWorld(const CameraView& view, Vec3 screen) {
  const float upp = UnitsPerPixel(view);
  return {view.position.x + (screen.x - 0.5f * float(view.width)) * upp,
          view.position.y + (screen.y - 0.5f * float(view.height)) * upp,
          view.position.z + screen.z};
}

Vec3 WorldToScreen(const CameraView& view, Vec3 world) {
  const float upp = UnitsPerPixel(view);
  // Without a scale there is nothing to divide by, so x and y are 0.
  if (upp == 0.0f) return {0, 0, world.z - view.position.z};
  return {(world.x - view.position.x) / upp + 0.5f * float(view.width),
          (world.y - view.position.y) / upp + 0.5f * float(view.height), world.z - view.position.z};
}

}  // namespace snapfit
