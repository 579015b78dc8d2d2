/*
 * Checks ScreenToWorld, WorldToScreen and UnitsPerPixel on hand-built CameraView values, first
 * against worked positions and then by converting there and back.
 */
#include "platform/gfx/OrthoCamera.h"

#include <gtest/gtest.h>

namespace snapfit {
namespace {

struct ScreenCase {
  Vec3 screen;
  Vec3 world;
};

TEST(OrthoCameraTest, ScreenToWorldSpansSizeTimesAspect) {
  CameraView view;
  view.width = 540;
  view.height = 960;
  view.size = 4.8f;  // 100 pixels per unit
  view.position = {1, 2, -10};
  // The view is 2 * 4.8 = 9.6 units high. Pixel (370, 480) lies 100 pixels right of the centre, so
  // x = 1 + 1 = 2; its depth 10 is added to the camera's z, -10 + 10 = 0.
  const ScreenCase cases[] = {
      {{270, 480, 0}, {1, 2, -10}},                // centre: the camera's position
      {{0, 0, 0}, {1 - 2.7f, 2 - 4.8f, -10}},      // bottom-left corner
      {{540, 960, 0}, {1 + 2.7f, 2 + 4.8f, -10}},  // top-right: size up, size * aspect across
      {{370, 480, 10}, {2, 2, 0}},                 // depth 10 in front of the camera
  };
  for (const ScreenCase& c : cases) {
    const Vec3 w = ScreenToWorld(view, c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-5f);
    EXPECT_NEAR(w.y, c.world.y, 1e-5f);
    EXPECT_NEAR(w.z, c.world.z, 1e-5f);
  }
}

TEST(OrthoCameraTest, WorldAndScreenRoundTrip) {
  CameraView view;
  view.width = 1080;
  view.height = 1920;
  view.size = 7.3f;
  view.position = {-3.5f, 0.25f, -10};
  for (Vec3 screen : {Vec3{0, 0, 0}, Vec3{12.5f, 1900, 0}, Vec3{1080, 333.3f, 0}}) {
    // Floats near 1900 are about 1.2e-4 apart, so x and y get a wider tolerance than the depth.
    const Vec3 back = WorldToScreen(view, ScreenToWorld(view, screen));
    EXPECT_NEAR(back.x, screen.x, 1e-3f);
    EXPECT_NEAR(back.y, screen.y, 1e-3f);
    EXPECT_NEAR(back.z, screen.z, 1e-5f);
  }
  EXPECT_NEAR(UnitsPerPixel(view), 2 * 7.3f / 1920, 1e-7f);
}

}  // namespace
}  // namespace snapfit
