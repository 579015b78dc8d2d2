// The vibration service: every request is counted; the vibrator a backend
// installs gets each request's length; without one (the desktop, headless
// runs) a request only counts.
#include "platform/services/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace snapfit {
namespace {

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::ResetCounts(); }
  void TearDown() override {
    Haptics::SetVibrator(nullptr);
    Haptics::ResetCounts();
  }
};

TEST_F(HapticsTest, WithoutAVibratorARequestOnlyCounts) {
  EXPECT_EQ(Haptics::vibrateCount(), 0);
  EXPECT_EQ(Haptics::lastMilliseconds(), 0);
  Haptics::Vibrate(15);
  Haptics::Vibrate(60);
  EXPECT_EQ(Haptics::vibrateCount(), 2);
  EXPECT_EQ(Haptics::lastMilliseconds(), 60);
}

TEST_F(HapticsTest, TheInstalledVibratorGetsEveryRequestUntilRemoved) {
  std::vector<int> got;
  Haptics::SetVibrator([&got](int ms) { got.push_back(ms); });
  Haptics::Vibrate(15);
  Haptics::Vibrate(60);
  EXPECT_EQ(got, (std::vector<int>{15, 60}));
  Haptics::SetVibrator(nullptr);
  Haptics::Vibrate(15);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(Haptics::vibrateCount(), 3);
}

}  // namespace
}  // namespace snapfit
