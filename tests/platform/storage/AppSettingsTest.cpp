/*
 * Checks that frame rates and sleep time-outs outside the accepted range fall back to fixed
 * values, and that the product name and data path read back as set. The settings are process-wide,
 * so the fixture puts each one back after every test.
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
  // Each number goes to both setters, which treat it differently: 0 gives rate -1 but the system's
  // sleep setting, while -1 as a time-out is kept as never sleep.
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
