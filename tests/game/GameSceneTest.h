#pragma once
// A fixture for the game scene tests: a fresh data folder and preference
// store, silent audio, a kept settings component with the bundled test
// picture as its level pictures and the test's grid sizes, and the real
// "GAME" scene set-up (camera, camera controller, game controller with the
// board template, game screen) entered with a stored difficulty and level.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "content/PictureCache.h"
#include "game/GAME.h"
#include "game/PinchZoom.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/services/Ads.h"
#include "platform/services/Haptics.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneSetups.h"
#include "settings/Settings.h"

namespace snapfit::gametest {

// A frame of 1/64 s keeps the engine's clock exact in binary.
constexpr double kFrame = 1.0 / 64;
// A square screen; at the smallest camera size (3.5) one world unit is 100
// pixels, so a picture of 100 pixels per unit shows pixel for pixel.
constexpr int kScreen = 700;

// The bundled 256 x 192 test picture at 100 pixels per unit, centre pivot.
inline std::shared_ptr<Sprite> TestPicture() {
  auto tex = PictureCache::Picture(Content::DefaultRoot() + "/test/test-picture.png");
  if (!tex) return nullptr;
  return Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f},
                        100.0f);
}

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataFolder::SetOverride(folder);
    Prefs::Global().DeleteAll();
    ResetStatics();
    Ads::ResetCounts();
    Haptics::ResetCounts();
    SetAudioDevice(std::make_unique<SilentAudioDevice>());
    Log::SetQuiet(true);
    Log::Clear();
    Screen::SetSize(kScreen, kScreen);
  }
  void TearDown() override {
    ResetStatics();
    Prefs::Global().DeleteAll();
    DataFolder::SetOverride("");
    Log::SetQuiet(false);
  }

  // Opens a start scene holding the kept settings component (two sprites of
  // the test picture, the given grid sizes), stores the choice (c, l), and
  // enters the real game scene. The controller's creation has run when this
  // returns; its first activity comes with the first frame.
  // `pictures` replaces the level pictures when given.
  void EnterGame(std::vector<Vec2> grids, int c, int l,
                 std::vector<std::shared_ptr<Sprite>> pictures = {}) {
    // Two sprites over the one picture, so a test can tell which one the board got.
    if (pictures.empty()) pictures = {TestPicture(), TestPicture()};
    ASSERT_NE(pictures[0], nullptr);
    engine.RegisterScene("Start", {[this, grids, pictures](Scene& s) {
                           settings = s.CreateObject("Settings")->AddComponent<Settings>();
                           settings->SpriteLevels = pictures;
                           settings->SizeFieldComplexity = grids;
                         }});
    engine.RegisterScene(kMenuScene, {[](Scene&) {}});
    engine.RegisterScene(kGameScene, {SetupGameScene});
    engine.LoadScene("Start");
    // The first-start help would pause the board; it counts as seen.
    Prefs::Global().SetInt("FirstStart", 1);
    Prefs::Global().SetInt("Complexity", c);
    Prefs::Global().SetInt("Level", l);
    engine.LoadScene(kGameScene);
    game = GAME::Instance();
    zoom = PinchZoom::Instance();
    camera = Camera::main();
    board = engine.FindObjectOfType<Puzzle_Field>();
  }

  void Step(double dt = kFrame) { engine.Step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Push(InputEvent::Kind kind, Vec2 at) { engine.PushInput({kind, at, 0}); }

  // The world box around every piece body, as drawn now.
  Sprite::Bounds PiecesBox() const {
    Sprite::Bounds box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const ListPuzzle& e : board->GetPuzzles()) {
      const Sprite::Bounds b = e.sr->worldBounds();
      box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)};
      box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)};
    }
    return box;
  }

  // Where the finished picture's centre goes on the screen: across the
  // middle, halfway up the part of the screen below the top bar (within a
  // pixel: the part is a whole, even number of pixels high).
  Vec2 FinishedCentre() {
    SceneObject* bar = engine.activeScene().Find("GameCanvas/TopBar");
    EXPECT_NE(bar, nullptr);
    const float barBottom = bar ? UiScreenRectOf(*bar).y : float(Screen::height());
    return {float(Screen::width()) / 2, barBottom / 2};
  }
  // The screen point of the world point `w`.
  Vec2 ScreenOfWorld(Vec2 w) const { return camera->WorldToScreenPoint({w.x, w.y, 0}).xy(); }

  test::TestFolder dataFolder;
  const std::string folder = dataFolder.path();
  Engine engine;
  Settings* settings = nullptr;
  GAME* game = nullptr;
  PinchZoom* zoom = nullptr;
  Camera* camera = nullptr;
  Puzzle_Field* board = nullptr;

 private:
  static void ResetStatics() {
    Settings::ResetStatics();
    PlayFonMusic::ResetStatics();
    PlayButtonSound::ResetStatics();
  }
};

}  // namespace snapfit::gametest
