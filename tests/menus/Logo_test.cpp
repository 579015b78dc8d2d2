// Logo: the start-up screen opens the menu about 2 s after start, or the game
// scene about 1 s after start when a saved game is flagged with a difficulty
// and a level; time the platform already showed the start-up screen counts
// toward both; the advertising service starts in the first active frame.
#include "menus/Logo.h"

#include <gtest/gtest.h>

#include "../settings/StartupTestKit.h"
#include "platform/storage/AppSettings.h"

namespace snapfit {
namespace {

using startup_test::kFrame;

class LogoTest : public startup_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    engine.RegisterScene("Levels", {[](Scene&) {}});
    engine.RegisterScene("GAME", {[](Scene&) {}});
  }
  // The start-up scene of the game with small content.
  void OpenStart(float maxTime = 1) {
    Open("Start", [maxTime](Scene& s) {
      startup_test::AddSettings(s);
      startup_test::AddMusic(s, false);
      startup_test::AddClick(s, false);
      s.CreateObject("Logo")->AddComponent<Logo>()->maxTime = maxTime;
    });
  }
  void StoreChoice(int isLoading, int complexity, int level) {
    prefs().SetInt("IsLoading", isLoading);
    prefs().SetInt("Complexity", complexity);
    prefs().SetInt("Level", level);
  }
};

TEST_F(LogoTest, FreshInstallOpensTheMenuAfterAboutTwoSeconds) {
  OpenStart();
  RunUntil(1.9);
  EXPECT_EQ(engine.activeSceneName(), "Start");
  RunUntil(2.1);
  EXPECT_EQ(engine.activeSceneName(), "Levels");
}

TEST_F(LogoTest, FlaggedSavedGameOpensTheGameAfterAboutOneSecond) {
  StoreChoice(1, 1, 3);
  OpenStart();
  RunUntil(0.95);
  EXPECT_EQ(engine.activeSceneName(), "Start");
  RunUntil(1.1);
  EXPECT_EQ(engine.activeSceneName(), "GAME");
  RunUntil(3);
  EXPECT_EQ(engine.activeSceneName(), "GAME") << "the menu is never asked for";
  EXPECT_EQ(prefs().GetInt("IsLoading"), 1);
}

// A choice that is not a saved game opens the menu and stays as stored; one
// outside the content lists is logged once and cleared, as Back clears it,
// so the next start opens the menu without a word.
TEST_F(LogoTest, ChoiceThatCannotResumeOpensTheMenu) {
  struct Case {
    int isLoading, complexity, level;
    bool outsideLists;
  };
  for (Case c : {Case{1, 1, -1, false}, Case{1, -1, 3, false}, Case{0, 1, 3, false},
                 Case{1, 1, 10, true}, Case{1, 3, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.isLoading) + " " + std::to_string(c.complexity) + " " +
                 std::to_string(c.level));
    SetUp();
    StoreChoice(c.isLoading, c.complexity, c.level);
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "first start" : "second start");
      Log::Clear();
      OpenStart();
      RunUntil(engine.time() + 1.9);
      EXPECT_EQ(engine.activeSceneName(), "Start");
      RunUntil(engine.time() + 0.2);
      EXPECT_EQ(engine.activeSceneName(), "Levels");
      const bool cleared = c.outsideLists;
      EXPECT_EQ(prefs().GetInt("IsLoading"), cleared ? 0 : c.isLoading);
      EXPECT_EQ(prefs().GetInt("Complexity"), cleared ? -1 : c.complexity);
      EXPECT_EQ(prefs().GetInt("Level"), cleared ? -1 : c.level);
      EXPECT_EQ(Log::Contains("Logo: the saved game's difficulty"), c.outsideLists && start == 0);
      for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
      engine.Step(kFrame);
    }
  }
}

TEST_F(LogoTest, ZeroMaxTimeOpensTheMenuOnTheFirstFixedTickAfterTheDecision) {
  OpenStart(/*maxTime=*/0);
  // First activity on the first frame; the decision one second later, after
  // that frame's fixed ticks.
  RunUntil(1 + kFrame - 1e-6);
  EXPECT_EQ(engine.activeSceneName(), "Start");
  // Frames of 1/60 s bring a 0.02 s fixed tick within two frames.
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_EQ(engine.activeSceneName(), "Levels");
}

// Time the platform showed the start-up screen before the first frame (the
// browser's page) is taken off the waits: first the second before the
// decision, then maxTime. It is handed over once.
TEST_F(LogoTest, StartUpScreenShownByThePlatformCountsTowardTheWaits) {
  struct Case {
    const char* what;
    double shown;
    bool savedGame;
    double stillStart, opened;  // game seconds: the start-up scene still open, then replaced
    const char* scene;
  };
  const Case cases[] = {
      {"none shown: the menu after two seconds", 0, false, 1.9, 2.1, "Levels"},
      {"half a second: the menu after one and a half", 0.5, false, 1.4, 1.6, "Levels"},
      {"one and a half: the menu after half a second", 1.5, false, 0.4, 0.6, "Levels"},
      {"longer than both waits: the menu at once", 7, false, 0, 2 * kFrame, "Levels"},
      {"half a second, a saved game: the game after half a second", 0.5, true, 0.45, 0.6,
       "GAME"},
      {"longer than the decision's wait, a saved game: the game at once", 3, true, 0,
       2 * kFrame, "GAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.savedGame) StoreChoice(1, 1, 3);
    Application::SetStartupScreenShown(c.shown);
    OpenStart();
    const double start = engine.time();
    if (c.stillStart > 0) RunUntil(start + c.stillStart);
    EXPECT_EQ(engine.activeSceneName(), "Start");
    RunUntil(start + c.opened);
    EXPECT_EQ(engine.activeSceneName(), c.scene);
    EXPECT_EQ(Log::Contains("that time counts as this screen's"), c.shown > 0);
    EXPECT_EQ(Application::TakeStartupScreenShown(), 0) << "handed over once";
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
  }
}

TEST_F(LogoTest, AdsStartInTheFirstActiveFrame) {
  OpenStart();
  EXPECT_EQ(Ads::initCount(), 0) << "not on creation";
  engine.Step(kFrame);
  EXPECT_EQ(Ads::initCount(), 1);
  EXPECT_EQ(engine.activeSceneName(), "Start");
  RunUntil(3);
  EXPECT_EQ(Ads::initCount(), 1);
  EXPECT_EQ(Ads::showCount(), 0);
}

}  // namespace
}  // namespace snapfit
