// The per-frame input snapshot: presses and releases each in a frame of their
// own, touch phases, and the pointer position that follows the first touch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gfx/Screen.h"
#include "platform/input/Input.h"

namespace snapfit {
namespace {

using K = InputEvent::Kind;

TEST(InputState, DownAndUpQueuedTogetherAreSeenInTwoFrames) {
  InputState s;
  std::deque<InputEvent> q{{K::MouseDown, {5, 6}, 0}, {K::MouseUp, {5, 6}, 0}};
  s.Advance(q);
  EXPECT_TRUE(s.buttonDown[0]);
  EXPECT_FALSE(s.buttonUp[0]);
  EXPECT_TRUE(s.buttonHeld[0]);
  s.Advance(q);
  EXPECT_FALSE(s.buttonDown[0]);
  EXPECT_TRUE(s.buttonUp[0]);
  EXPECT_FALSE(s.buttonHeld[0]);
  s.Advance(q);
  EXPECT_FALSE(s.buttonUp[0]);
}

TEST(InputState, TouchPhasesAndMovementSinceLastFrame) {
  InputState s;
  std::deque<InputEvent> q{{K::TouchBegan, {10, 10}, 3}};
  s.Advance(q);
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.mousePosition, (Vec2{10, 10}));
  s.Advance(q);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
  q = {{K::TouchMoved, {14, 7}, 3}};
  s.Advance(q);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, (Vec2{4, -3}));
  q = {{K::TouchCancelled, {14, 7}, 3}};
  s.Advance(q);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Canceled);
  EXPECT_FALSE(s.buttonUp[0]);  // touches never arrive as mouse buttons
  s.Advance(q);
  EXPECT_TRUE(s.touches.empty());
}

TEST(InputState, BeganAndEndedTogetherKeepBothPhases) {
  InputState s;
  std::deque<InputEvent> q{{K::TouchBegan, {1, 1}, 0}, {K::TouchEnded, {1, 1}, 0}};
  s.Advance(q);
  EXPECT_EQ(s.touches.at(0).phase, TouchPhase::Began);
  s.Advance(q);
  EXPECT_EQ(s.touches.at(0).phase, TouchPhase::Ended);
}

// Whatever a backend reports, the game sees finite coordinates within a few
// screens of the screen: a pointer at 3e38 pixels made NaN of every rect and
// position computed from it.
TEST(InputState, EveryCoordinateIsClampedToAFiniteRangeAroundTheScreen) {
  const int oldWidth = Screen::width(), oldHeight = Screen::height();
  Screen::SetSize(800, 600);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vec2 in, out;
  };
  // The reach is 4 screen sizes along each axis: x in [-3200, 4000], y in [-2400, 3000].
  const Case cases[] = {{"Inside", {10, 20}, {10, 20}},
                        {"JustOutside", {-300, 700}, {-300, 700}},
                        {"AtTheReach", {-3200, 3000}, {-3200, 3000}},
                        {"Huge", {3e38f, -3e38f}, {4000, -2400}},
                        {"Infinite", {-inf, inf}, {-3200, 3000}},
                        {"NotANumber", {nan, nan}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (K kind : {K::MouseMove, K::MouseDown, K::TouchBegan}) {
      InputState s;
      std::deque<InputEvent> q{{kind, c.in, 0}};
      s.Advance(q);
      EXPECT_EQ(s.mousePosition, c.out);
      if (kind == K::MouseMove) {
        EXPECT_EQ(s.realMouse, c.out);
      }
      if (kind == K::TouchBegan) {
        q = {{K::TouchMoved, c.in, 0}};
        s.Advance(q);
        ASSERT_EQ(s.touches.size(), 1u);
        EXPECT_EQ(s.touches[0].position, c.out);
        EXPECT_EQ(s.touches[0].deltaPosition, (Vec2{0, 0}));
      }
    }
  }
  for (const float wheel : {1e30f, -inf, nan}) {
    InputState s;
    std::deque<InputEvent> q{{K::Wheel, {0, 0}, 0, wheel}};
    s.Advance(q);
    EXPECT_TRUE(std::isfinite(s.wheel)) << wheel;
    EXPECT_LE(std::fabs(s.wheel), kMaxWheelSteps) << wheel;
  }
  Screen::SetSize(oldWidth, oldHeight);
}

}  // namespace
}  // namespace snapfit
