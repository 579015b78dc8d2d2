/*
 * Checks the process-wide application settings and the decision to keep the screen on. That
 * decision combines three inputs: whether a hold on playing is taken, the sleep time-out, and the
 * idle seconds passed in. The fixture restores rate, time-out, name and data folder after each
 * test but not the holds, so a test that takes a hold has to release it itself.
 */
#include <gtest/gtest.h>

#include "TestFolder.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"

namespace snapfit {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application::SetTargetFrameRate(Application::kDefaultFrameRate);
    Application::SetSleepTimeout(Application::kSystemSleepSetting);
    Application::SetProductName("Snapfit");
    DataFolder::SetOverride("");
  }
};

TEST_F(ApplicationTest, OutOfRangeRatesAndTimeoutsMeanThePlatformDefault) {
  struct Case {
    int given;
    int frameRate;
    int sleepTimeout;
  };
  // Rates of zero or below read back as -1. For time-outs only -1 survives among the negatives, as
  // never sleep; 0, -2 and -7 become the system's setting.
  const Case cases[] = {
      {60, 60, 60},
      {-1, -1, Application::kNeverSleep},
      {0, -1, Application::kSystemSleepSetting},
      {-2, -1, Application::kSystemSleepSetting},
      {-7, -1, Application::kSystemSleepSetting},
  };
  for (const Case& c : cases) {
    Application::SetTargetFrameRate(c.given);
    Application::SetSleepTimeout(c.given);
    EXPECT_EQ(Application::targetFrameRate(), c.frameRate) << c.given;
    EXPECT_EQ(Application::sleepTimeout(), c.sleepTimeout) << c.given;
  }
}

// Holds count: a screen that replaces another may take its hold first; a
// release without a hold does not leave a debt that swallows the next hold.
TEST_F(ApplicationTest, PlayingHoldsCount) {
  EXPECT_FALSE(Application::playing());
  Application::HoldPlaying(true);
  Application::HoldPlaying(true);
  // Two holds less one release leaves one, so playing stays true until the second release.
  Application::HoldPlaying(false);
  EXPECT_TRUE(Application::playing());
  Application::HoldPlaying(false);
  EXPECT_FALSE(Application::playing());
  // This release finds no hold and must leave the count at zero. Were it to drop to -1, the next
  // hold would only bring it back to 0 and playing would read false.
  Application::HoldPlaying(false);
  Application::HoldPlaying(true);
  EXPECT_TRUE(Application::playing());
  Application::HoldPlaying(false);
  EXPECT_FALSE(Application::playing());
}

TEST_F(ApplicationTest, ScreenKeptOnWhilePlayedWithinTheSleepTimeout) {
  struct Case {
    const char* what;
    bool playing;
    int timeout;
    double idle;
    bool on;
  };
  // The limit is exclusive: with a time-out of 60, idle 59.9 keeps the screen on and idle 60 lets
  // it go. Without a hold even never sleep does not keep it on.
  const Case cases[] = {
      {"a game, input just now", true, 60, 0, true},
      {"a game, idle for less than the time-out", true, 60, 59.9, true},
      {"a game, idle for the time-out", true, 60, 60, false},
      {"a game, never sleep", true, Application::kNeverSleep, 1e6, true},
      {"a game, the system's time-out", true, Application::kSystemSleepSetting, 0, false},
      {"the menus", false, 60, 0, false},
      {"the menus, never sleep", false, Application::kNeverSleep, 0, false},
  };
  for (const Case& c : cases) {
    Application::SetSleepTimeout(c.timeout);
    if (c.playing) Application::HoldPlaying(true);
    EXPECT_EQ(Application::KeepScreenOn(c.idle), c.on) << c.what;
    // Releasing within the same round keeps a hold from leaking into the menu rows, which need
    // playing to be false.
    if (c.playing) Application::HoldPlaying(false);
  }
}

TEST_F(ApplicationTest, ProductNameAndDataPath) {
  EXPECT_EQ(Application::productName(), "Snapfit");
  Application::SetProductName("");
  EXPECT_EQ(Application::productName(), "");

  test::TestFolder dir;
  DataFolder::SetOverride(dir / "data");
  EXPECT_EQ(Application::dataPath(), dir / "data");
}

}  // namespace
}  // namespace snapfit
