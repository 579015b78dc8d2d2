// The real scene set-ups with the bundled content: the start-up scene keeps
// its settings and players and opens "Levels"; "GAME" brings game-kind
// players that replace the menu ones.
#include "scenes/GameScenes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../settings/StartupTestKit.h"
#include "scenes/Content.h"

namespace snapfit {
namespace {

using startup_test::kFrame;

class GameScenesTest : public startup_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Content::UseRoot(std::string(SNAPFIT_SOURCE_DIR) + "/assets");
    RegisterGameScenes(engine);
  }
};

TEST_F(GameScenesTest, StartUpSceneKeepsItsObjectsAndOpensTheMenu) {
  engine.LoadScene(kStartScene);
  Settings* settings = Settings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->SpriteLevels.size(), 10u);
  EXPECT_EQ(settings->SizeFieldComplexity.size(), 3u);
  EXPECT_EQ(settings->SpriteBackgrounds.size(), 4u);

  engine.Step(kFrame);
  PlayFonMusic* music = PlayFonMusic::Instance();
  ASSERT_NE(music, nullptr);
  const VoiceId voice = music->Music->voice();
  const auto* v = silent->voice(voice);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->playing);
  EXPECT_FALSE(v->settings.mute) << "music is on after a fresh install";
  EXPECT_EQ(v->clip->name(), "menu");
  ASSERT_NE(PlayButtonSound::Instance(), nullptr);
  EXPECT_FALSE(PlayButtonSound::Instance()->Sound->mute());
  EXPECT_EQ(Ads::initCount(), 1);

  RunUntil(2.2);
  EXPECT_EQ(engine.activeSceneName(), kMenuScene);
  EXPECT_EQ(PlayFonMusic::Instance(), music) << "the menu's own player removed itself";
  EXPECT_EQ(silent->voice(voice)->starts, 1) << "the music went on without a break";
  EXPECT_EQ(prefs().GetInt("music"), 1);
  EXPECT_EQ(prefs().GetInt("sound"), 1);
  EXPECT_EQ(prefs().GetInt("rate"), 0);
}

TEST_F(GameScenesTest, GameSceneBringsGameKindPlayers) {
  engine.LoadScene(kStartScene);
  RunUntil(2.2);
  ASSERT_EQ(engine.activeSceneName(), kMenuScene);
  Ref<PlayFonMusic> menuMusic = PlayFonMusic::Instance();

  Settings::Instance()->SetComplexity(Complexity::easy);
  Settings::Instance()->SetLevel(0);
  Settings::Instance()->LoadingLevel(kGameScene, [](float) {});
  RunUntil(engine.time() + 1.1);
  // The background load finishes on the engine's worker thread, in real time.
  for (int i = 0; i < 5000 && engine.activeSceneName() != kGameScene; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(kFrame);
  }
  ASSERT_EQ(engine.activeSceneName(), kGameScene);
  // The new scene's set-up runs after the frame's removals: the replaced
  // players go at the end of the next frame.
  engine.Step(kFrame);
  ASSERT_EQ(engine.activeSceneName(), kGameScene);
  EXPECT_FALSE(menuMusic);
  PlayFonMusic* gameMusic = PlayFonMusic::Instance();
  ASSERT_NE(gameMusic, nullptr);
  EXPECT_TRUE(gameMusic->isGame);
  EXPECT_EQ(gameMusic->Music->clip()->name(), "game");
  EXPECT_TRUE(gameMusic->Music->isPlaying());
  EXPECT_TRUE(PlayButtonSound::Instance()->isGame);
  EXPECT_EQ(Settings::Instance()->gameObject().scene(), &engine.keptScene());
}

}  // namespace
}  // namespace snapfit
