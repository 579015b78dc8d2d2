// The real scene set-ups with the bundled content: the start-up scene keeps
// its settings and players and opens "Levels"; "GAME" brings game-kind
// players that replace the menu ones; after every such switch each button
// still clicks.
#include "scenes/GameScenes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "../TestFolder.h"
#include "../game/GameScreenTestKit.h"
#include "../settings/StartupTestKit.h"
#include "content/Content.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Ui.h"
#include "scenes/UiKit.h"
#include "platform/ui/Text.h"
#include "board/Puzzle_Field.h"
#include "pieces/Puzzle_obj.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/PageBufferPool.h"
#include "platform/gfx/SpriteRenderer.h"
#include "settings/Settings.h"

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

// The real scenes on a phone screen, with the UI input and a data folder of
// their own; taps go through the UI input path at an element's centre.
class ScenePlayTest : public GameScenesTest {
 protected:
  void SetUp() override {
    GameScenesTest::SetUp();
    DataFolder::SetOverride(folder.path());
    Screen::SetSize(540, 960);
    UiInput::Install(engine);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    GameScenesTest::TearDown();
    DataFolder::SetOverride("");
  }

  // Steps frames until `scene` is active and has run its first frame, for at
  // most `seconds` of game time (a background load also waits on its worker).
  // Loads decode and cut on worker threads, so a loaded machine also gets
  // ten seconds of real time before the wait gives up.
  bool ReachScene(const std::string& scene, double seconds = 5) {
    const double end = engine.time() + seconds;
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine.activeSceneName() != scene) {
      if (engine.time() > end && std::chrono::steady_clock::now() > wallEnd) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      engine.Step(kFrame);
    }
    engine.Step(kFrame);
    return true;
  }
  // In the level menu: taps the first picture (a click) and its first
  // difficulty tile, Easy.
  void TapFirstLevelAtEasy() {
    ExpectEachClicks({"Canvas/Scroll/Grid/Level(Clone)"});
    SceneObject* tiles = Find("Canvas/Complexity/PanelComplexity");
    ASSERT_TRUE(tiles && !tiles->children().empty());
    Tap(tiles->children()[0].get());
  }
  SceneObject* Find(const std::string& path) {
    SceneObject* obj = engine.activeScene().Find(path);
    EXPECT_NE(obj, nullptr) << "no object " << path;
    return obj;
  }
  void Tap(SceneObject* obj) {
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->activeInHierarchy()) << obj->path() << " is hidden";
    UpdateUiLayout();
    const Rect r = UiScreenRectOf(*obj);
    const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine.PushInput({InputEvent::Kind::MouseMove, at, 0});
    engine.PushInput({InputEvent::Kind::MouseDown, at, 0});
    engine.Step(kFrame);
    engine.PushInput({InputEvent::Kind::MouseUp, at, 0});
    engine.Step(kFrame);
    engine.Step(kFrame);
  }
  // How often the click player that is kept now has started its click.
  int Clicks() {
    PlayButtonSound* player = PlayButtonSound::Instance();
    if (!player || !player->Sound) return 0;
    const SilentAudioDevice::Voice* v = silent->voice(player->Sound->voice());
    return v ? v->starts : 0;
  }
  // Taps each control in turn and expects one click from each.
  void ExpectEachClicks(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const int before = Clicks();
      Tap(Find(path));
      EXPECT_EQ(Clicks(), before + 1) << path << " in " << engine.activeSceneName();
    }
  }
  // The game screen's controls that click while a game is played, in an
  // order that leaves the game running.
  void ExpectGameScreenClicks() {
    using namespace screentest;
    ExpectEachClicks({path::kPause, path::kMusic, path::kMusic, path::kSound, path::kSound,
                      path::kResume, path::kMove, path::kMove, path::kOpenSetting,
                      path::kCloseSetting});
  }

  test::TestFolder folder;
};

// The page loads the game in steps on its one thread, making the board's tab
// shapes before the switch; the desktop loads it on a worker. Both give the
// same seeded board, piece for piece and pixel for pixel.
TEST_F(ScenePlayTest, AGameLoadedInStepsIsTheGameLoadedOnAThread) {
  struct Threads {
    explicit Threads(bool on) : was(Engine::backgroundThreads()) { Engine::SetBackgroundThreads(on); }
    ~Threads() { Engine::SetBackgroundThreads(was); }
    bool was;
  };
  // Start-up, menu, then the second picture at Easy through the loading
  // screen's sequence; the board's pieces as text.
  auto play = [](Engine& e) {
    RegisterGameScenes(e);
    e.random().Seed(5);
    e.LoadScene(kStartScene);
    for (int i = 0; i < 600 && e.activeSceneName() != kMenuScene; ++i) e.Step(kFrame);
    Settings* settings = Settings::Instance();
    if (!settings) return std::string("no settings");
    settings->SetComplexity(Complexity::easy);
    settings->SetLevel(1);
    settings->LoadingLevel(kGameScene, [](float) {});
    for (int i = 0; i < 5000 && e.activeSceneName() != kGameScene; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets a worker finish
      e.Step(kFrame);
    }
    // In steps, the board's pixels are written in the frames before its first draw.
    for (int i = 0; i < 600 && (i < 3 || e.finishingSteps() > 0); ++i) e.Step(kFrame);
    Puzzle_Field* board = e.FindObjectOfType<Puzzle_Field>();
    if (!board) return std::string("no board in ") + e.activeSceneName();
    std::string out;
    for (const ListPuzzle& lp : board->GetPuzzles()) {
      const Vec3 at = lp.go->transform().localPosition();
      const Puzzle_obj* po = lp.po.get();
      out += lp.go->name() + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
             std::to_string(lp.sr->sortingOrder());
      for (const auto* sprite : {&po->Sp, &po->Alpha, &po->SpTopOut, &po->AlphaTopOut,
                                 &po->SpBottomOut, &po->AlphaBottomOut, &po->SpLeftOut,
                                 &po->AlphaLeftOut, &po->SpRightOut, &po->AlphaRightOut}) {
        if (!*sprite) continue;
        const Rect r = (*sprite)->rect();
        const std::vector<uint8_t> px = (*sprite)->texture()->GetPixels32(
            int(r.x), int(r.y), int(r.width), int(r.height));
        out += " " + std::to_string(std::hash<std::string_view>()(
                         std::string_view(reinterpret_cast<const char*>(px.data()), px.size())));
      }
      out += "\n";
    }
    return out;
  };
  std::string threaded, stepped;
  {
    Threads on(true);
    threaded = play(engine);
  }
  ASSERT_NE(threaded.find("_0_0 "), std::string::npos) << threaded;
  for (auto reset : {&Settings::ResetStatics, &PlayFonMusic::ResetStatics,
                     &PlayButtonSound::ResetStatics})
    reset();
  Prefs::Global().DeleteAll();
  test::TestFolder second;
  DataFolder::SetOverride(second.path());
  {
    Threads off(false);
    Engine steps;
    stepped = play(steps);
    // The set-up's save keeps the view the board was fitted to once whole.
    Settings* settings = Settings::Instance();
    ASSERT_TRUE(settings && Camera::main());
    EXPECT_EQ(settings->GetViewSize(), Camera::main()->orthographicSize);
  }
  EXPECT_EQ(stepped, threaded);
}

TEST_F(ScenePlayTest, ButtonsClickInTheFirstGameAfterTheMenuAndInTheMenuAfterAGame) {
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kMenuScene));
  TapFirstLevelAtEasy();

  ASSERT_TRUE(ReachScene(kGameScene));
  ASSERT_TRUE(PlayButtonSound::Instance()->isGame);
  // A fresh installation: the help comes first.
  ExpectEachClicks({screentest::path::kCloseHelp});
  ExpectGameScreenClicks();

  ExpectEachClicks({screentest::path::kPause, screentest::path::kBack});
  ASSERT_TRUE(ReachScene(kMenuScene));
  ASSERT_FALSE(PlayButtonSound::Instance()->isGame);
  ExpectEachClicks({"Canvas/Scroll/Grid/Level(Clone)"});
  Tap(Find("Canvas/Complexity/Back"));  // closes the difficulty panel without a click
  ExpectEachClicks({"Canvas/TopBar/OpenSetting",
                    "Canvas/PanelSetting/Card/Music", "Canvas/PanelSetting/Card/Music",
                    "Canvas/PanelSetting/Card/Sound", "Canvas/PanelSetting/Card/Sound",
                    "Canvas/PanelSetting/Card/CloseSetting"});
}

// A game's atlas pages are kept while a game follows at once (a restart)
// and given back once the player is back at the menu, so the menu's memory
// is the menu's own.
TEST_F(ScenePlayTest, TheMenuAfterAGameKeepsNoneOfItsAtlasMemory) {
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kMenuScene));
  TapFirstLevelAtEasy();
  ASSERT_TRUE(ReachScene(kGameScene));
  PageBufferPool& pool = PageBufferPool::Shared();
  EXPECT_GT(pool.bound(), 0u) << "the game's pages are to be kept for the next game";
  ExpectEachClicks({screentest::path::kCloseHelp, screentest::path::kPause, screentest::path::kBack});
  ASSERT_TRUE(ReachScene(kMenuScene));
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);
  EXPECT_EQ(pool.keptBytes(), 0u) << "the ended game's pages went back to the allocator";
  EXPECT_EQ(pool.bound(), 0u) << "and none that leave later are kept";
}

// While a game is on, the decoded pictures it does not draw keep no CPU
// copy; back at the menu its tiles have the same pixels again from the files.
TEST_F(ScenePlayTest, AGameFreesThePicturesItDoesNotDrawAndTheMenuHasThemAgain) {
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kMenuScene));
  Settings* s = Settings::Instance();
  ASSERT_NE(s, nullptr);
  std::vector<std::vector<uint8_t>> levels;
  for (const auto& sprite : s->SpriteLevels) levels.push_back(sprite->texture()->GetPixels32());
  ASSERT_GT(levels.size(), 2u);
  TapFirstLevelAtEasy();
  ASSERT_TRUE(ReachScene(kGameScene));
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);
  const size_t played = size_t(s->GetLevel());
  ASSERT_LT(played, levels.size());
  for (size_t l = 0; l < levels.size(); ++l)
    EXPECT_EQ(s->SpriteLevels[l]->texture()->pixelsReleased(), l != played) << "level " << l;
  ExpectEachClicks({screentest::path::kCloseHelp, screentest::path::kPause, screentest::path::kBack});
  ASSERT_TRUE(ReachScene(kMenuScene));
  for (size_t l = 0; l < levels.size(); ++l)
    EXPECT_TRUE(s->SpriteLevels[l]->texture()->GetPixels32() == levels[l]) << "level " << l;
}

// The phone keeps its screen on while a game is played: from the game
// scene's opening, through a restart (the new scene takes the hold before
// the old one lets go), to the way back to the menu.
TEST_F(ScenePlayTest, TheGameSceneHoldsPlayingUntilTheMenuOpens) {
  // A game scene an earlier test in this process left open (its engine ends
  // without destroying it) still holds the flag: start from none.
  while (Application::playing()) Application::HoldPlaying(false);
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kMenuScene));
  EXPECT_FALSE(Application::playing());
  Tap(Find("Canvas/Scroll/Grid/Level(Clone)"));
  Tap(Find("Canvas/Complexity/PanelComplexity")->children()[0].get());
  ASSERT_TRUE(ReachScene(kGameScene));
  EXPECT_TRUE(Application::playing());
  Tap(Find(screentest::path::kCloseHelp));

  Ref<SceneObject> before = Find("GAME");
  Tap(Find(screentest::path::kPause));
  Tap(Find(screentest::path::kRestart));
  // The restart decodes and cuts on worker threads: frames go on, a
  // millisecond apart, until it is in (ten seconds at most, for a loaded machine).
  for (int i = 0; i < 10000 && before; ++i) {
    engine.Step(kFrame);
    EXPECT_TRUE(Application::playing()) << "frame " << engine.frame() << " of the restart";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(before) << "the game scene was not opened again";
  ASSERT_TRUE(ReachScene(kGameScene));
  EXPECT_TRUE(Application::playing());

  Tap(Find(screentest::path::kPause));
  Tap(Find(screentest::path::kBack));
  ASSERT_TRUE(ReachScene(kMenuScene));
  EXPECT_FALSE(Application::playing());
}

// Every icon the screens draw is listed in icons.json: the browser's copy of
// the icon font keeps only the listed ones, so an unlisted icon is blank there.
TEST_F(ScenePlayTest, EveryIconOnTheScreensIsListed) {
  auto expectListed = [this] {
    std::vector<Text*> texts;
    for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(texts);
    int icons = 0;
    for (Text* t : texts) {
      if (t->font != kit::IconFontPath()) continue;
      const auto* b = reinterpret_cast<const unsigned char*>(t->text.data());
      ASSERT_EQ(t->text.size(), 3u) << t->gameObject().path() << ": one private-use code point";
      const char32_t code = char32_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
      EXPECT_NE(kit::IconName(code), "") << t->gameObject().path() << " draws U+" << std::hex
                                         << uint32_t(code) << ", not in icons.json";
      ++icons;
    }
    EXPECT_GT(icons, 3) << engine.activeSceneName();
  };
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kMenuScene));
  expectListed();
  Tap(Find("Canvas/Scroll/Grid/Level(Clone)"));
  Tap(Find("Canvas/Complexity/PanelComplexity")->children()[0].get());
  ASSERT_TRUE(ReachScene(kGameScene));
  expectListed();
}

TEST_F(ScenePlayTest, ButtonsClickInAGameResumedFromTheStartUpScreen) {
  prefs().SetInt("FirstStart", 1);
  prefs().SetInt("IsLoading", 1);
  prefs().SetInt("Complexity", 0);
  prefs().SetInt("Level", 0);
  engine.LoadScene(kStartScene);
  ASSERT_TRUE(ReachScene(kGameScene));
  ASSERT_TRUE(PlayButtonSound::Instance()->isGame);
  ExpectGameScreenClicks();
}

}  // namespace
}  // namespace snapfit
