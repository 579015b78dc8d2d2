// Rect layout (anchors, pivot, position, size) on phones in portrait and
// landscape and a small desktop window, and the canvas scaler's arithmetic.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace snapfit::uitest {
namespace {

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.width, want.width, 1e-3);
  EXPECT_NEAR(got.height, want.height, 1e-3);
}

TEST(CanvasScaler, ScaleForScreenSizesAndModes) {
  struct Case {
    Canvas::ScaleMode mode;
    float match;
    float w, h;
    float scale;
  };
  using M = Canvas::ScaleMode;
  const Case cases[] = {
      {M::MatchWidthOrHeight, 0.5f, 1080, 1920, 1.0f},            // the reference itself
      {M::MatchWidthOrHeight, 0.5f, 540, 960, 0.5f},              // same shape, half size
      {M::MatchWidthOrHeight, 0.5f, 1920, 1080, 1.0f},            // landscape: geometric mean
      {M::MatchWidthOrHeight, 0.0f, 1920, 1080, 1920.0f / 1080},  // follows the width
      {M::MatchWidthOrHeight, 1.0f, 1920, 1080, 1080.0f / 1920},  // follows the height
      {M::MatchWidthOrHeight, 0.5f, 800, 600, 0.48112522f},       // sqrt(800/1080 * 600/1920)
      {M::MatchWidthOrHeight, 0.25f, 2160, 1920, 1.6817928f},     // 2^(0.75 * log2 2)
      {M::Expand, 0, 1920, 1080, 1080.0f / 1920},
      {M::Shrink, 0, 1920, 1080, 1920.0f / 1080},
      {M::ConstantPixelSize, 0, 1920, 1080, 2.0f},
      {M::MatchWidthOrHeight, 0.5f, 0, 0, 1.0f},  // no screen yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.match << " " << c.w << "x" << c.h);
    Canvas canvas;
    canvas.scaleMode = c.mode;
    canvas.matchWidthOrHeight = c.match;
    canvas.constantScaleFactor = 2;
    EXPECT_NEAR(canvas.ScaleForScreen(c.w, c.h), c.scale, 1e-5);
  }
}

class RectLayoutTest : public UiTest {};

TEST_F(RectLayoutTest, AnchorsAndPivotFollowTheScreen) {
  // A corner button, a panel stretched with margins, a box pinned to the
  // panel's centre by its lower-left corner, and a bottom bar stretched
  // across with a negative width delta.
  SceneObject* corner = engine.activeScene().CreateObject("Corner", canvas);
  corner->AddComponent<RectTransform>()->Place({1, 1}, {-20, -20}, {100, 100});
  SceneObject* panel = engine.activeScene().CreateObject("Panel", canvas);
  panel->AddComponent<RectTransform>()->Stretch(10, 20, 30, 40);
  SceneObject* box = engine.activeScene().CreateObject("Box", panel);
  auto* boxRt = box->AddComponent<RectTransform>();
  boxRt->pivot = {0, 0};
  boxRt->anchoredPosition = {5, 5};
  boxRt->sizeDelta = {50, 60};
  SceneObject* bar = engine.activeScene().CreateObject("Bar", canvas);
  auto* barRt = bar->AddComponent<RectTransform>();
  barRt->anchorMin = {0, 0};
  barRt->anchorMax = {1, 0};
  barRt->pivot = {0.5f, 0};
  barRt->sizeDelta = {-100, 200};

  struct Case {
    int w, h;
    Rect corner, panel, box, bar;  // canvas units
    float scale;
  };
  const Case cases[] = {
      // Phone portrait at the reference resolution: canvas 1080 x 1920.
      {1080,
       1920,
       {960, 1800, 100, 100},
       {10, 20, 1040, 1860},
       {535, 955, 50, 60},
       {50, 0, 980, 200},
       1},
      // Phone landscape: scale 1, canvas 1920 x 1080.
      {1920,
       1080,
       {1800, 960, 100, 100},
       {10, 20, 1880, 1020},
       {955, 535, 50, 60},
       {50, 0, 1820, 200},
       1},
      // Small portrait window: scale 0.5, canvas 1080 x 1920 again.
      {540,
       960,
       {960, 1800, 100, 100},
       {10, 20, 1040, 1860},
       {535, 955, 50, 60},
       {50, 0, 980, 200},
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    Screen::SetSize(c.w, c.h);
    ExpectRect(corner->GetComponent<RectTransform>()->rect(), c.corner);
    ExpectRect(panel->GetComponent<RectTransform>()->rect(), c.panel);
    ExpectRect(boxRt->rect(), c.box);
    ExpectRect(barRt->rect(), c.bar);
    const Rect& k = c.corner;
    ExpectRect(corner->GetComponent<RectTransform>()->screenRect(),
               {k.x * c.scale, k.y * c.scale, k.width * c.scale, k.height * c.scale});
    ExpectRect(UiRectOf(*canvas), {0, 0, float(c.w) / c.scale, float(c.h) / c.scale});
  }
}

TEST_F(RectLayoutTest, ObjectWithoutRectFillsItsParentAndNoCanvasMeansPixels) {
  SceneObject* panel = MakeRect("Panel", canvas, 100, 200, 300, 400);
  SceneObject* plain = engine.activeScene().CreateObject("Plain", panel);
  ExpectRect(UiRectOf(*plain), {100, 200, 300, 400});

  Screen::SetSize(540, 960);  // canvas scale 0.5; without a canvas one unit is one pixel
  SceneObject* loose = engine.CreateObject("Loose");
  auto* rt = loose->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  ExpectRect(rt->screenRect(), {0, 0, 540, 960});
  ExpectRect(UiScreenRectOf(*plain), {50, 100, 150, 200});
}

TEST_F(RectLayoutTest, OffsetsRoundTripWithAnyPivot) {
  auto* rt = MakeRect("A", canvas, 0, 0, 10, 10)->GetComponent<RectTransform>();
  rt->pivot = {0.25f, 0.75f};
  rt->anchorMin = {0.1f, 0.2f};
  rt->anchorMax = {0.3f, 0.4f};
  rt->SetOffsets({-5, 7}, {15, 27});
  EXPECT_NEAR(rt->offsetMin().x, -5, 1e-4);
  EXPECT_NEAR(rt->offsetMin().y, 7, 1e-4);
  EXPECT_NEAR(rt->offsetMax().x, 15, 1e-4);
  EXPECT_NEAR(rt->offsetMax().y, 27, 1e-4);
  // Anchors at x 108..324, y 384..768 of the 1080 x 1920 canvas.
  ExpectRect(rt->rect(), {103, 391, 236, 404});
}

}  // namespace
}  // namespace snapfit::uitest
