// The per-frame input snapshot: presses and releases each in a frame of their
// own, touch phases, and the pointer position that follows the first touch.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace snapfit
