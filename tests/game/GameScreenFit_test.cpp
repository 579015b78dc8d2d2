// The game screen on the smallest phone screen, 320 x 480, held either way,
// and on the usual portrait and landscape ones: every control of the help,
// the playing screen (top bar and play aids), the pause menu, the settings
// panel and the end menu lies on the screen and takes a press at its centre;
// from a 360 x 640 phone up, each is at least a fingertip (48 CSS pixels) wide.
#include <gtest/gtest.h>

#include <string>

#include "../ScreenFit.h"
#include "GameScreenTestKit.h"
#include "platform/gfx/Screen.h"

namespace snapfit {
namespace {

using namespace screentest;

struct ScreenSize {
  const char* name;
  int w, h;
  float finger = 0;  // the smallest side of a control in pixels; 0: not checked
};

class GameScreenFitTest : public GameScreenTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    Screen::SetSize(GetParam().w, GetParam().h);
  }
  // The controls under `path` are usable; at least `least` of them shown.
  void ExpectUsable(const std::string& path, int least) {
    SCOPED_TRACE(path);
    UpdateUiLayout();
    SceneObject* root = Find(path);
    ASSERT_NE(root, nullptr);
    EXPECT_GE(test::ExpectControlsUsable(*root, GetParam().w, GetParam().h), least);
    if (GetParam().finger > 0) test::ExpectTargetsAtLeast(*root, GetParam().finger);
  }
};

TEST_P(GameScreenFitTest, HelpPlayPauseAndSettingsControlsAreUsable) {
  Open({.helpSeen = false});
  ASSERT_TRUE(Shown(path::kHelp));
  ExpectUsable(path::kHelp, 1);
  Tap(path::kCloseHelp);
  ASSERT_FALSE(Shown(path::kHelp));
  // Pause, move switch and settings; Undo, Preview, Edges and Find.
  ExpectUsable("GameCanvas", 7);
  Tap(path::kPause);
  ASSERT_TRUE(Shown(path::kPauseCanvas));
  // Resume, music, sound, restart and back.
  ExpectUsable(path::kPauseCanvas, 5);
  Tap(path::kResume);
  ASSERT_FALSE(Shown(path::kPauseCanvas));
  Tap(path::kOpenSetting);
  ASSERT_TRUE(Shown(path::kSetting));
  // Close and a background tile at least.
  ExpectUsable(path::kSetting, 2);
  Tap(path::kCloseSetting);
  EXPECT_FALSE(Shown(path::kSetting));
}

TEST_P(GameScreenFitTest, EndMenuControlsAreUsable) {
  // A one-piece board is finished at once; the end menu follows.
  Open({.grids = {{1, 1}, {1, 1}, {1, 1}}});
  RunFixed(3.1);
  ASSERT_TRUE(Shown(path::kNext));
  // Next, save the picture, restart and back.
  ExpectUsable(path::kPauseCanvas, 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreenFitTest,
                         ::testing::Values(ScreenSize{"SmallPortrait", 320, 480},
                                           ScreenSize{"SmallLandscape", 480, 320},
                                           ScreenSize{"Phone", 360, 640, 48},
                                           ScreenSize{"TallPhone", 412, 915, 48},
                                           ScreenSize{"Portrait", 540, 960, 48},
                                           ScreenSize{"Landscape", 1280, 720, 48}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace snapfit
