#pragma once
// A fixture for the game screen: the game scene fixture's fresh store, data
// folder and kept settings, a silent audio device the test reads, the UI
// input installed, the real "GAME" set-up (board, controller and the game
// screen over it) entered with a chosen content and choice, and presses
// delivered through the UI input path at the centre of an element's screen
// rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "audio/PlayButtonSound.h"
#include "game/UI_GAME.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Camera.h"
#include "platform/ui/Ui.h"
#include "settings/LOADING.h"

namespace snapfit::screentest {

using gametest::kFrame;
using K = InputEvent::Kind;

// The fixed step: a Step of it runs exactly one fixed tick.
constexpr double kFixed = 0.02;

inline std::shared_ptr<Sprite> Named(std::shared_ptr<Sprite> sprite, const std::string& name) {
  if (sprite) sprite->name = name;
  return sprite;
}

// A 2 x 2 picture of one colour, named.
inline std::shared_ptr<Sprite> Swatch(const std::string& name, Color c) {
  auto tex = Texture::Create(2, 2);
  tex->SetPixels(std::vector<Color>(4, c));
  tex->Apply();
  return Named(Sprite::Create(tex, Rect{0, 0, 2, 2}, {0.5f, 0.5f}), name);
}

struct Choice {
  int complexity = 0;
  int level = 0;
  // One entry per difficulty: columns, rows. A one-piece board is finished
  // as soon as the board first looks at it.
  std::vector<Vec2> grids{{2, 2}, {2, 2}, {2, 2}};
  int levels = 2;        // pictures, each a sprite over the bundled test picture
  bool helpSeen = true;  // "FirstStart" stored before the game scene opens
  int backgrounds = 3;   // swatches "bg0", "bg1", ...
  // Runs on the kept settings before the game scene opens.
  std::function<void(Settings&)> adjust;
};

class GameScreenTest : public gametest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    auto device = std::make_unique<SilentAudioDevice>();
    silent = device.get();
    SetAudioDevice(std::move(device));
    UiInput::Install(engine);
  }

  // Opens a start scene with the kept settings, stores the choice and enters
  // the real game scene; runs its first frame (the screen's set-up).
  void Open(const Choice& choice) {
    engine.RegisterScene("Start", {[this, choice](Scene& s) {
                           settings = s.CreateObject("Settings")->AddComponent<Settings>();
                           for (int i = 0; i < choice.levels; ++i)
                             settings->SpriteLevels.push_back(
                                 Named(gametest::TestPicture(), "level" + std::to_string(i)));
                           settings->SizeFieldComplexity = choice.grids;
                           for (int i = 0; i < choice.backgrounds; ++i)
                             settings->SpriteBackgrounds.push_back(Swatch(
                                 "bg" + std::to_string(i), {0.1f * float(i), 0.5f, 0.5f, 1}));
                         }});
    engine.RegisterScene(kMenuScene, {[](Scene&) {}});
    engine.RegisterScene(kGameScene, {SetupGameScene});
    engine.LoadScene("Start");
    if (choice.adjust) choice.adjust(*settings);
    if (choice.helpSeen) Prefs::Global().SetInt("FirstStart", 1);
    Prefs::Global().SetInt("Complexity", choice.complexity);
    Prefs::Global().SetInt("Level", choice.level);
    engine.LoadScene(kGameScene);
    Step();
    Refresh();
  }

  // The scene's controller, board and screen (after a reload too).
  void Refresh() {
    game = GAME::Instance();
    board = engine.FindObjectOfType<Puzzle_Field>();
    ui = engine.FindObjectOfType<UI_GAME>();
  }

  SceneObject* Find(const std::string& path) {
    SceneObject* obj = engine.activeScene().Find(path);
    EXPECT_NE(obj, nullptr) << "no object " << path;
    return obj;
  }
  bool Shown(const std::string& path) {
    SceneObject* obj = Find(path);
    return obj && obj->activeInHierarchy();
  }

  // The centre of the element's screen rectangle, as the UI lays it out.
  Vec2 CentreOf(SceneObject* obj) {
    UpdateUiLayout();
    const Rect r = UiScreenRectOf(*obj);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Presses and releases the mouse at the centre of the element; then one
  // more frame for the first activities of what the click showed.
  void Tap(const std::string& path) { Tap(Find(path)); }
  void Tap(SceneObject* obj) {
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->activeInHierarchy()) << obj->path() << " is hidden";
    const Vec2 at = CentreOf(obj);
    engine.PushInput({K::MouseMove, at, 0});
    engine.PushInput({K::MouseDown, at, 0});
    Step();
    engine.PushInput({K::MouseUp, at, 0});
    Step();
    Step();
  }
  // A mouse drag from `from` to `to` (screen pixels).
  void Drag(Vec2 from, Vec2 to) {
    engine.PushInput({K::MouseMove, from, 0});
    engine.PushInput({K::MouseDown, from, 0});
    Step();
    engine.PushInput({K::MouseMove, to, 0});
    Step();
    engine.PushInput({K::MouseUp, to, 0});
    Step();
    Step();
  }

  // The screen centre of a piece's body.
  Vec2 ScreenCentreOf(const ListPuzzle& piece) {
    const Sprite::Bounds b = piece.sr->worldBounds();
    const Vec2 c = b.center();
    const Vec3 s = Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
    return {s.x, s.y};
  }
  // A piece whose body centre, and the point `shift` pixels from it, lie on
  // the screen and on no UI element, and whose centre no other piece drawn
  // at or above it covers (so a press there takes this piece).
  const ListPuzzle* FreePiece(Vec2 shift) {
    const std::vector<ListPuzzle>& pieces = board->GetPuzzles();
    auto uncovered = [&pieces](const ListPuzzle& p) {
      const Vec2 c = p.sr->worldBounds().center();
      for (const ListPuzzle& o : pieces) {
        if (&o == &p || o.sr->sortingOrder() < p.sr->sortingOrder()) continue;
        const Sprite::Bounds b = o.sr->worldBounds();
        if (c.x >= b.min.x && c.x <= b.max.x && c.y >= b.min.y && c.y <= b.max.y) return false;
      }
      return true;
    };
    for (const ListPuzzle& p : pieces) {
      const Vec2 a = ScreenCentreOf(p), b = a + shift;
      auto free = [](Vec2 q) {
        return q.x > 10 && q.y > 10 && q.x < Screen::width() - 10 && q.y < Screen::height() - 10 &&
               UiHitTest(q) == nullptr;
      };
      if (free(a) && free(b) && uncovered(p)) return &p;
    }
    return nullptr;
  }

  // Steps fixed ticks (one per step) for `seconds` of game time.
  void RunFixed(double seconds) {
    const int n = int(seconds / kFixed + 0.5);
    for (int i = 0; i < n; ++i) Step(kFixed);
  }
  // Steps frames until game time has advanced by `seconds`.
  void Run(double seconds) {
    const double end = engine.time() + seconds;
    while (engine.time() + 1e-9 < end) Step();
  }

  // How often the kept click player started its click.
  int Clicks() {
    PlayButtonSound* player = PlayButtonSound::Instance();
    if (!player || !player->Sound) return 0;
    const SilentAudioDevice::Voice* v = silent->voice(player->Sound->voice());
    return v ? v->starts : 0;
  }
  int Pref(const std::string& key) { return Prefs::Global().GetInt(key, -100); }
  std::string SpriteName(const std::shared_ptr<Sprite>& sprite) {
    return sprite ? sprite->name : "(none)";
  }
  // The sprite shown by the image on the object at `path`.
  std::string ImageSprite(const std::string& path) {
    SceneObject* obj = Find(path);
    Image* img = obj ? obj->GetComponent<Image>() : nullptr;
    return img ? SpriteName(img->sprite) : "(no image)";
  }

  SilentAudioDevice* silent = nullptr;
  UI_GAME* ui = nullptr;
};

// Paths of the game screen's controls.
namespace path {
inline const std::string kPause = "GameCanvas/TopBar/Pause";
inline const std::string kMove = "GameCanvas/TopBar/BMove";
inline const std::string kOpenSetting = "GameCanvas/TopBar/OpenSetting";
inline const std::string kHelp = "GameCanvas/PanelHelp";
inline const std::string kCloseHelp = "GameCanvas/PanelHelp/Card/CloseHelp";
inline const std::string kSetting = "GameCanvas/PanelSetting";
inline const std::string kCloseSetting = "GameCanvas/PanelSetting/Card/CloseSetting";
inline const std::string kTiles = "GameCanvas/PanelSetting/Card/PanelBackgrounds";
inline const std::string kPauseCanvas = "UI_PAUSE";
inline const std::string kResume = "UI_PAUSE/Card/Resume";
inline const std::string kNext = "UI_PAUSE/Card/Next";
inline const std::string kRestart = "UI_PAUSE/Card/Restart";
inline const std::string kBack = "UI_PAUSE/Card/Back";
inline const std::string kMusic = "UI_PAUSE/Card/Music";
inline const std::string kSound = "UI_PAUSE/Card/Sound";
inline const std::string kSave = "UI_PAUSE/Card/SaveTexture";
inline const std::string kLoading = "LoadingCanvas/LOADING";
inline const std::string kBackground = "Background";
}  // namespace path

}  // namespace snapfit::screentest
