#pragma once
// The orthographic camera's view and its conversions between screen pixels
// (origin at the bottom left, y up) and world units. `size` is half the
// visible height in world units; the visible width is size * 2 * aspect.
#include "platform/core/Math.h"

namespace snapfit {

struct CameraView {
  float size = 5;   // half the visible height, world units
  Vec3 position;    // the camera's world position; the view is centred on its x, y
  int width = 540;  // screen size in pixels
  int height = 960;
  Color background{0.1f, 0.1f, 0.12f, 1};
};

// World units per screen pixel (2 * size / height).
float UnitsPerPixel(const CameraView& view);
// The world point under a screen point; screen.z is the depth in front of the
// camera, so z = 0 gives a point at the camera's own z.
Vec3 ScreenToWorld(const CameraView& view, Vec3 screen);
// The screen point of a world point; z is its depth in front of the camera.
Vec3 WorldToScreen(const CameraView& view, Vec3 world);

}  // namespace snapfit
