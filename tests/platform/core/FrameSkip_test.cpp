// Keeping a display-driven loop to a lower frame rate: how many of the
// display's callbacks run a frame, for display and target rates that divide
// evenly and that do not, with the callbacks' timing jitter, and after a stall.
#include "platform/core/FrameSkip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace snapfit {
namespace {

struct SkipCase {
  const char* name;
  double display;  // callbacks a second
  int rate;        // target frames a second
  double jitter;   // each callback early or late by up to this share of its period
  int frames;      // frames run over 600 callbacks
};

class FrameSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(FrameSkipTest, RunsTheTargetShareOfCallbacks) {
  const SkipCase& c = GetParam();
  FrameSkip skip;
  int frames = 0;
  for (int i = 0; i < 600; ++i) {
    // Early and late in turn, as a display's callbacks drift about their time.
    const double wobble = c.jitter * ((i * 7919) % 5 - 2) / 2.0;
    if (skip.Due((i + wobble) / c.display, c.rate)) ++frames;
  }
  EXPECT_NEAR(frames, c.frames, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameSkipTest,
    ::testing::Values(SkipCase{"DefaultRunsEveryCallback", 60, -1, 0, 600},
                      SkipCase{"AboveTheDisplayRunsEveryCallback", 60, 120, 0, 600},
                      SkipCase{"EqualToTheDisplay", 60, 60, 0.3, 600},
                      SkipCase{"HalfTheDisplay", 60, 30, 0, 300},
                      SkipCase{"HalfTheDisplayWithJitter", 60, 30, 0.3, 300},
                      SkipCase{"ThreeQuarters", 60, 45, 0, 450},
                      SkipCase{"ATenthOfAFastDisplay", 120, 12, 0.2, 60},
                      SkipCase{"SlowDisplayBelowTheTarget", 20, 30, 0.2, 600}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FrameSkipStallTest, AStallStartsAfreshInsteadOfCatchingUp) {
  FrameSkip skip;
  EXPECT_TRUE(skip.Due(0.0, 10));
  EXPECT_FALSE(skip.Due(0.05, 10));
  EXPECT_TRUE(skip.Due(0.1, 10));
  // Two seconds without callbacks: one frame, then the rate again.
  EXPECT_TRUE(skip.Due(2.1, 10));
  EXPECT_FALSE(skip.Due(2.15, 10));
  EXPECT_TRUE(skip.Due(2.2, 10));
  // Back to the default: every callback.
  EXPECT_TRUE(skip.Due(2.21, -1));
  EXPECT_TRUE(skip.Due(2.22, -1));
}

}  // namespace
}  // namespace snapfit
