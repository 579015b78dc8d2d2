// The camera controller: the fit of a box, the clamp of the camera size, the
// zoom rate of the wheel, the two-finger pan and zoom in either mode,
// one-finger and mouse panning of the board object, and the pause, held and
// move-mode gates.
#include "game/PinchZoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"

namespace snapfit {
namespace {

using K = InputEvent::Kind;
constexpr double kFrame = 1.0 / 60;

class PinchZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    SceneObject* camObj = engine.CreateObject("Main Camera");
    camera = camObj->AddComponent<Camera>();
    camObj->transform().SetPosition({0, 0, -10});
    panel = engine.CreateObject("Board");
    zoom = engine.CreateObject("PinchZoom")->AddComponent<PinchZoom>();
    zoom->scrollPanel = panel;
    zoom->SetMove(true);
    engine.Step(kFrame);  // first activity
  }

  void Push(K kind, Vec2 at, int id = 0) { engine.PushInput({kind, at, id}); }
  void Wheel(float steps) { engine.PushInput({K::Wheel, {}, 0, steps}); }
  Vec3 World(Vec2 s) const { return camera->ScreenToWorldPoint({s.x, s.y, 0}); }
  Vec3 PanelAt() const { return panel->transform().localPosition(); }

  Engine engine;
  Camera* camera = nullptr;
  SceneObject* panel = nullptr;
  PinchZoom* zoom = nullptr;
};

void ExpectVec3Near(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// ---- Fit of a box ----------------------------------------------------------

struct FitCase {
  const char* name;
  Vec2 min, max;
  Vec3 panelStart;
  float size;
};

TEST_F(PinchZoomTest, ResetPositionCentresTheBoxAndFitsItWithinTheClamp) {
  const FitCase cases[] = {
      // 10 wide, 6 high on 1080 x 1920: 10 / 1.9 * 1920 / 1080 beats 6 / 1.9.
      {"10x6", {1, 2}, {11, 8}, {0, 0, 0}, 10.0f / 1.9f * 1920.0f / 1080.0f},
      {"10x6 panel off origin", {1, 2}, {11, 8}, {3, 4, 2}, 9.356725f},
      {"2x2 at the minimum", {-1, -1}, {1, 1}, {0, 0, 0}, 3.5f},
      {"50 high at the maximum", {-1, -25}, {1, 25}, {0, 0, 0}, 20.0f},
      {"190 high: SetZoom(100) gives 20", {0, 0}, {1, 190}, {0, 0, 0}, 20.0f},
      {"1.9 high: SetZoom(1) gives 3.5", {0, 0}, {0.1f, 1.9f}, {0, 0, 0}, 3.5f},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    panel->transform().SetLocalPosition(c.panelStart);
    zoom->ResetPosition(c.min.x, c.min.y, c.max.x, c.max.y);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f);
    // The box moves with the panel; its centre now lies on the world origin.
    const Vec3 p = PanelAt();
    const Vec2 centre = (c.min + c.max) * 0.5f;
    EXPECT_NEAR(centre.x - c.panelStart.x + p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y - c.panelStart.y + p.y, 0.0f, 1e-5f);
    EXPECT_EQ(p.z, c.panelStart.z);
  }
  // The camera itself never moves.
  EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, -10}));
}

// A fit into a part of the screen puts the box's centre on the part's centre
// and gives it 95% of the part; into the whole screen it is the plain fit.
TEST_F(PinchZoomTest, ResetPositionInFitsTheBoxIntoAPartOfTheScreen) {
  struct Case {
    const char* name;
    Rect area;  // pixels of the 1080 x 1920 screen
  };
  for (const Case& c : {Case{"WholeScreen", {0, 0, 1080, 1920}}, Case{"LeftHalf", {0, 0, 540, 1920}},
                        Case{"UpperThird", {0, 1280, 1080, 640}}}) {
    SCOPED_TRACE(c.name);
    panel->transform().SetPosition({3, -2, 0});
    // The box is 10 x 6, from (-4, 0) to (6, 6) relative to the panel.
    zoom->ResetPositionIn(-1, -2, 9, 4, c.area);
    if (std::string(c.name) == "WholeScreen") {
      const float size = camera->orthographicSize;
      const Vec3 at = PanelAt();
      panel->transform().SetPosition({3, -2, 0});
      zoom->ResetPosition(-1, -2, 9, 4);
      EXPECT_EQ(camera->orthographicSize, size);
      ExpectVec3Near(PanelAt(), at);
    }
    const Vec3 lo = camera->WorldToScreenPoint(PanelAt() + Vec3{-4, 0, 0});
    const Vec3 hi = camera->WorldToScreenPoint(PanelAt() + Vec3{6, 6, 0});
    EXPECT_NEAR((lo.x + hi.x) / 2, c.area.x + c.area.width / 2, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, c.area.y + c.area.height / 2, 0.5f);
    const float fill = std::max((hi.x - lo.x) / c.area.width, (hi.y - lo.y) / c.area.height);
    EXPECT_NEAR(fill, 0.95f, 1e-3f);
  }
}

TEST_F(PinchZoomTest, ResetPositionWithoutPanelChangesNothing) {
  zoom->scrollPanel = nullptr;
  zoom->ResetPosition(-25, -25, 25, 25);
  EXPECT_EQ(camera->orthographicSize, 5.0f);
}

// ---- Zoom rate and clamp ---------------------------------------------------

// Each notch scales the size by 1.1 (up: zooms in), reached over several
// frames at 20 units per second at most, within [3.5, 20].
struct WheelCase {
  const char* name;
  float size;
  std::vector<float> steps;  // wheel steps, one entry a frame; positive = up
  float want;                // the size once the zoom has settled
};

TEST_F(PinchZoomTest, WheelNotchScalesTheSizeByATenthAtTwentyUnitsPerSecond) {
  const WheelCase cases[] = {
      {"up 1 at 10", 10, {1}, 10 / 1.1f},
      {"down 1 at 10", 10, {-1}, 11},
      {"down 1 at 4", 4, {-1}, 4.4f},
      {"up 3 at 10 in one frame", 10, {3}, 10 / 1.331f},
      {"up 1, 1 and 1 in three frames", 10, {1, 1, 1}, 10 / 1.331f},
      {"up 1 then down 1", 10, {1, -1}, 10},
      {"touchpad: up 0.25 four times", 10, {0.25f, 0.25f, 0.25f, 0.25f}, 10 / 1.1f},
      {"down 5 near the top: clamped to 20", 19.9f, {-5}, 20},
      {"up 5 near the bottom: clamped to 3.5", 3.6f, {5}, 3.5f},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    camera->orthographicSize = c.size;
    float before = c.size, fastest = 0;
    for (int frame = 0; frame < 120; ++frame) {
      if (size_t(frame) < c.steps.size()) Wheel(c.steps[size_t(frame)]);
      engine.Step(kFrame);
      fastest = std::max(fastest, std::fabs(camera->orthographicSize - before));
      before = camera->orthographicSize;
    }
    EXPECT_NEAR(camera->orthographicSize, c.want, 1e-3f);
    EXPECT_LE(fastest, 20.0f / 60 + 1e-4f) << "at most 20 units per second";
  }
}

TEST_F(PinchZoomTest, NineteenNotchesGoFromTheWidestToTheClosestView) {
  for (const int notches : {18, 19}) {
    SCOPED_TRACE(notches);
    camera->orthographicSize = 20;
    for (int i = 0; i < notches; ++i) {
      Wheel(1);
      engine.Step(kFrame);
    }
    for (int i = 0; i < 240; ++i) engine.Step(kFrame);
    EXPECT_EQ(camera->orthographicSize == 3.5f, notches == 19) << camera->orthographicSize;
  }
}

TEST_F(PinchZoomTest, AFitEndsAWheelZoomUnderWay) {
  camera->orthographicSize = 10;
  Wheel(5);
  engine.Step(kFrame);
  zoom->ResetPosition(-5, -3, 5, 3);  // size 9.357 on this screen
  const float fit = camera->orthographicSize;
  for (int i = 0; i < 60; ++i) engine.Step(kFrame);
  EXPECT_EQ(camera->orthographicSize, fit);
}

// ---- Two fingers -------------------------------------------------------------

// Two fingers land at from0 and from1 and move in a straight line to to0 and
// to1 over `frames` frames of `dt` seconds.
struct PinchCase {
  const char* name;
  bool moveMode;  // hand mode on, or the pieces mode
  float size;     // camera size when the fingers land
  Vec2 from0, from1, to0, to1;
  int frames;
  double dt;
  float want;  // camera size at the end
};

// The scale follows the fingers' distance exactly at any speed, in either
// mode, within the clamps, and the board point that was between the fingers
// stays between them.
TEST_F(PinchZoomTest, TwoFingersZoomByTheirDistanceAboutTheirMidpoint) {
  const Vec2 mid{540, 960};
  const Vec2 l200 = mid - Vec2{100, 0}, r200 = mid + Vec2{100, 0};
  const Vec2 l400 = mid - Vec2{200, 0}, r400 = mid + Vec2{200, 0};
  const PinchCase cases[] = {
      {"hand mode, 200 to 400 px over a second", true, 10, l200, r200, l400, r400, 60, kFrame, 5},
      {"hand mode, 200 to 400 px in one frame", true, 10, l200, r200, l400, r400, 1, kFrame, 5},
      {"hand mode, 200 to 400 px in one long frame", true, 10, l200, r200, l400, r400, 1, 0.5, 5},
      {"pieces mode, 200 to 400 px over a second", false, 10, l200, r200, l400, r400, 60, kFrame, 5},
      {"pieces mode, 200 to 400 px in three frames", false, 10, l200, r200, l400, r400, 3, kFrame, 5},
      {"off centre and diagonal", false, 12, {100, 1600}, {241.42f, 1741.42f}, {29.29f, 1529.29f},
       {312.13f, 1812.13f}, 8, kFrame, 6},
      {"upright fingers near the bottom", true, 9, {900, 100}, {900, 300}, {900, 20}, {900, 420}, 5,
       kFrame, 4.5f},
      {"spreading while both fingers slide", false, 10, l200, r200, l400 + Vec2{150, -300},
       r400 + Vec2{150, -300}, 10, kFrame, 5},
      {"one finger still, the other moving", true, 10, {400, 960}, {600, 960}, {400, 960},
       {800, 960}, 4, kFrame, 5},
      {"closing 400 to 200 px zooms out 2x", false, 8, l400, r400, l200, r200, 6, kFrame, 16},
      {"closing 40 px, as the old pinch's clamp case", true, 10, {380, 960}, {620, 960}, {400, 960},
       {600, 960}, 1, kFrame, 12},
      {"held at the closest view", false, 5, l200, r200, l400, r400, 6, kFrame, 3.5f},
      {"held at the widest view", true, 15, l400, r400, l200, r200, 6, kFrame, 20},
      {"fingers moving together: a pan alone", false, 10, l200, r200, l200 + Vec2{-120, 80},
       r200 + Vec2{-120, 80}, 5, kFrame, 10},
  };
  for (const PinchCase& c : cases) {
    SCOPED_TRACE(c.name);
    zoom->SetMove(c.moveMode);
    camera->orthographicSize = c.size;
    panel->transform().SetLocalPosition({2, -1, 0});
    const Vec2 midFrom = (c.from0 + c.from1) * 0.5f;
    const Vec3 under = World(midFrom) - PanelAt();  // the board point between the fingers
    Push(K::TouchBegan, c.from0, 1);
    Push(K::TouchBegan, c.from1, 2);
    engine.Step(kFrame);
    EXPECT_EQ(camera->orthographicSize, c.size) << "fingers landing do not zoom";
    for (int k = 1; k <= c.frames; ++k) {
      const float f = float(k) / float(c.frames);
      Push(K::TouchMoved, c.from0 + (c.to0 - c.from0) * f, 1);
      Push(K::TouchMoved, c.from1 + (c.to1 - c.from1) * f, 2);
      engine.Step(c.dt);
    }
    EXPECT_NEAR(camera->orthographicSize, c.want, c.want * 1e-4f);
    const Vec2 midTo = (c.to0 + c.to1) * 0.5f;
    const Vec3 seen = camera->WorldToScreenPoint(PanelAt() + under);
    EXPECT_NEAR(seen.x, midTo.x, 0.05f) << "the board point stays between the fingers";
    EXPECT_NEAR(seen.y, midTo.y, 0.05f) << "the board point stays between the fingers";
    EXPECT_EQ(PanelAt().z, 0.0f);
    Push(K::TouchEnded, c.to0, 1);
    Push(K::TouchEnded, c.to1, 2);
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_NEAR(camera->orthographicSize, c.want, c.want * 1e-4f) << "lifting changes nothing";
  }
  EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, -10})) << "the camera never moves";
}

// Held at a clamp, the scale counts from there: closing the fingers again
// zooms out at once instead of first giving back the spread beyond the clamp.
TEST_F(PinchZoomTest, AtAClampThePinchCountsFromWhereItStopped) {
  camera->orthographicSize = 5;
  const float gaps[] = {200, 400, 200};  // 200 to 400 stops at 3.5 (at about 286 px)
  Push(K::TouchBegan, {540 - gaps[0] / 2, 960}, 1);
  Push(K::TouchBegan, {540 + gaps[0] / 2, 960}, 2);
  engine.Step(kFrame);
  float gap = gaps[0];
  for (int leg = 1; leg < 3; ++leg) {
    for (int k = 1; k <= 10; ++k) {
      gap = gaps[leg - 1] + (gaps[leg] - gaps[leg - 1]) * float(k) / 10;
      Push(K::TouchMoved, {540 - gap / 2, 960}, 1);
      Push(K::TouchMoved, {540 + gap / 2, 960}, 2);
      engine.Step(kFrame);
      if (leg == 2 && k == 1) {
        EXPECT_GT(camera->orthographicSize, 3.5f) << "out at once";
      }
    }
    EXPECT_NEAR(camera->orthographicSize, leg == 1 ? 3.5f : 7.0f, 1e-4f);
  }
}

// A pinch ends a wheel zoom under way, and a fit in the middle of a pinch
// leaves the fitted view for the fingers to go on from.
TEST_F(PinchZoomTest, APinchEndsAWheelZoomAndAFitRestartsThePinch) {
  camera->orthographicSize = 10;
  Wheel(-5);
  engine.Step(kFrame);
  Push(K::TouchBegan, {440, 960}, 1);
  Push(K::TouchBegan, {640, 960}, 2);
  engine.Step(kFrame);
  const float landed = camera->orthographicSize;
  for (int i = 0; i < 30; ++i) engine.Step(kFrame);
  EXPECT_EQ(camera->orthographicSize, landed) << "the wheel's target is dropped";

  zoom->ResetPosition(-5, -3, 5, 3);  // size 9.357, panel centred
  const float fit = camera->orthographicSize;
  const Vec3 fitted = PanelAt();
  Push(K::TouchMoved, {430, 960}, 1);
  Push(K::TouchMoved, {650, 960}, 2);
  engine.Step(kFrame);
  EXPECT_EQ(camera->orthographicSize, fit) << "the pinch takes the fitted view as its start";
  ExpectVec3Near(PanelAt(), fitted);
  Push(K::TouchMoved, {320, 960}, 1);
  Push(K::TouchMoved, {760, 960}, 2);
  engine.Step(kFrame);
  EXPECT_NEAR(camera->orthographicSize, fit / 2, 1e-4f);
}

// ---- Panning ---------------------------------------------------------------

TEST_F(PinchZoomTest, MouseDragMovesThePanelNotTheCamera) {
  panel->transform().SetLocalPosition({1, 2, 3});
  const Vec2 grab{540, 960}, drop{640, 900};
  Push(K::MouseDown, grab);
  engine.Step(kFrame);
  ExpectVec3Near(PanelAt(), {1, 2, 3});
  Push(K::MouseMove, drop);
  engine.Step(kFrame);
  const Vec3 moved = World(drop) - World(grab);
  ExpectVec3Near(PanelAt(), {1 + moved.x, 2 + moved.y, 3});
  Push(K::MouseUp, drop);
  Push(K::MouseMove, {100, 100});
  engine.Step(kFrame);
  engine.Step(kFrame);
  ExpectVec3Near(PanelAt(), {1 + moved.x, 2 + moved.y, 3});  // released: no longer follows
  EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, -10}));
  EXPECT_EQ(camera->orthographicSize, 5.0f);
}

TEST_F(PinchZoomTest, OneFingerDragFollowsFromItsBeginningUntilItEnds) {
  const Vec2 a{500, 1000}, b{560, 1100}, c{700, 1200};
  Push(K::TouchBegan, a, 7);
  engine.Step(kFrame);
  Push(K::TouchMoved, b, 7);
  engine.Step(kFrame);
  const Vec3 moved = World(b) - World(a);
  ExpectVec3Near(PanelAt(), {moved.x, moved.y, 0});
  Push(K::TouchEnded, c, 7);  // the end itself does not move the panel
  engine.Step(kFrame);
  ExpectVec3Near(PanelAt(), {moved.x, moved.y, 0});
}

TEST_F(PinchZoomTest, TouchAlreadyDownWhenMoveModeTurnsOnDoesNotPan) {
  zoom->SetMove(false);
  Push(K::TouchBegan, {500, 1000}, 7);
  engine.Step(kFrame);
  zoom->SetMove(true);
  Push(K::TouchMoved, {600, 1000}, 7);
  engine.Step(kFrame);
  EXPECT_EQ(PanelAt(), (Vec3{0, 0, 0}));
}

TEST_F(PinchZoomTest, AfterPinchNothingPansUntilEveryFingerIsLifted) {
  Push(K::TouchBegan, {400, 960}, 1);
  Push(K::TouchBegan, {600, 960}, 2);
  engine.Step(kFrame);
  Push(K::TouchMoved, {380, 960}, 1);
  Push(K::TouchMoved, {620, 960}, 2);
  engine.Step(kFrame);
  const float pinched = camera->orthographicSize;
  ASSERT_LT(pinched, 5.0f);
  const Vec3 after = PanelAt();  // zoomed about the fingers' midpoint
  Push(K::TouchEnded, {380, 960}, 1);
  engine.Step(kFrame);
  // One finger left, moving: no pan.
  Push(K::TouchMoved, {700, 960}, 2);
  engine.Step(kFrame);
  EXPECT_EQ(PanelAt(), after);
  Push(K::TouchEnded, {700, 960}, 2);
  engine.Step(kFrame);
  engine.Step(kFrame);  // no touches: the pinch is over
  Push(K::TouchBegan, {500, 960}, 3);
  engine.Step(kFrame);
  Push(K::TouchMoved, {600, 960}, 3);
  engine.Step(kFrame);
  const Vec3 moved = World({600, 960}) - World({500, 960});
  ExpectVec3Near(PanelAt(), after + Vec3{moved.x, moved.y, 0});
  EXPECT_EQ(camera->orthographicSize, pinched);
}

// ---- Gates -----------------------------------------------------------------

// Paused, nothing moves the view. With move mode off (the pieces mode) or
// a piece group held, the mouse, the wheel and one finger leave it alone and
// arm no drag, but two fingers still pan and zoom.
TEST_F(PinchZoomTest, GatesStopTheMouseAndOneFingerAndPauseStopsTwoFingersToo) {
  const struct {
    const char* name;
    bool pause, held, move;
    bool pinchZooms;
  } gates[] = {{"paused", true, false, true, false},
               {"move mode off", false, false, false, true},
               {"a piece group held", false, true, true, true}};
  for (const auto& g : gates) {
    SCOPED_TRACE(g.name);
    camera->orthographicSize = 5;
    panel->transform().SetLocalPosition({0, 0, 0});
    zoom->SetPause(g.pause);
    zoom->SetHeld(g.held);
    zoom->SetMove(g.move);
    // Mouse drag and wheel.
    Wheel(3);
    Push(K::MouseDown, {540, 960});
    engine.Step(kFrame);
    Push(K::MouseMove, {700, 700});
    engine.Step(kFrame);
    Push(K::MouseUp, {700, 700});
    engine.Step(kFrame);
    for (int i = 0; i < 30; ++i) engine.Step(kFrame);
    EXPECT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_EQ(PanelAt(), (Vec3{0, 0, 0}));
    // Pinch about the screen's centre: a zoom, no pan.
    Push(K::TouchBegan, {440, 960}, 1);
    Push(K::TouchBegan, {640, 960}, 2);
    engine.Step(kFrame);
    Push(K::TouchMoved, {340, 960}, 1);
    Push(K::TouchMoved, {740, 960}, 2);
    engine.Step(kFrame);
    EXPECT_EQ(camera->orthographicSize, g.pinchZooms ? 3.5f : 5.0f);
    Push(K::TouchEnded, {340, 960}, 1);
    Push(K::TouchEnded, {740, 960}, 2);
    engine.Step(kFrame);
    engine.Step(kFrame);
    ExpectVec3Near(PanelAt(), {0, 0, 0});
    // A touch begins while blocked: no drag is armed...
    Push(K::TouchBegan, {500, 1000}, 3);
    engine.Step(kFrame);
    // ...so once input is allowed, that finger moving does not pan.
    zoom->SetPause(false);
    zoom->SetHeld(false);
    zoom->SetMove(true);
    Push(K::TouchMoved, {600, 1100}, 3);
    engine.Step(kFrame);
    ExpectVec3Near(PanelAt(), {0, 0, 0});
    Push(K::TouchEnded, {600, 1100}, 3);
    engine.Step(kFrame);
    engine.Step(kFrame);
  }
}

// ---- Lookup ----------------------------------------------------------------

TEST(PinchZoomInstance, FindsTheSceneComponentOrLogsTheSceneName) {
  Engine engine;
  engine.RegisterScene("GAME", {[](Scene&) {}});
  engine.LoadScene("GAME");
  Log::Clear();
  EXPECT_EQ(PinchZoom::Instance(), nullptr);
  EXPECT_EQ(Log::Count("Error PinchZoom script class not found in scene GAME!"), 1);
  auto* z = engine.CreateObject("PinchZoom")->AddComponent<PinchZoom>();
  EXPECT_EQ(PinchZoom::Instance(), z);
  EXPECT_EQ(PinchZoom::Instance(), z);
}

}  // namespace
}  // namespace snapfit
