#pragma once
// A fixture for the menu scene: the start-up fixture's engine, store and
// small content, the UI input on a phone-sized screen, the real "Levels"
// screen, and taps delivered through the UI input path at the centre of an
// element's screen rectangle.
#include <gtest/gtest.h>

#include <string>

#include "../settings/StartupTestKit.h"
#include "platform/gfx/Screen.h"
#include "platform/ui/Ui.h"
#include "menus/ComplexitySelect.h"
#include "menus/LevelSelect.h"
#include "scenes/LevelsScreen.h"

namespace snapfit::menu_test {

using startup_test::kFrame;
using startup_test::TinySprite;

class MenuTest : public startup_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Screen::SetSize(540, 960);
    UiInput::Install(engine);  // once per engine: a repeated call does nothing
    engine.RegisterScene("GAME", {[](Scene&) {}});
  }
  // Also ends the kept objects, so a table case can start afresh with SetUp.
  void TearDown() override {
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
    StartupTest::TearDown();
  }

  // Opens the start-up scene with the kept settings and players, lets
  // `adjust` change the content, then opens the menu and runs its first frame.
  void OpenMenu(int levels = 10, const std::function<void(Settings&)>& adjust = {}) {
    settings = OpenSettingsScene(/*withPlayers=*/true, levels);
    if (adjust) adjust(*settings);
    engine.Step(kFrame);
    Open("Levels", [](Scene& s) { BuildLevelsScreen(s); });
    engine.Step(kFrame);
  }

  SceneObject* Find(const std::string& path) {
    SceneObject* obj = engine.activeScene().Find("Canvas/" + path);
    EXPECT_NE(obj, nullptr) << "no object Canvas/" << path;
    return obj;
  }
  // The level tiles, in child order (without the "+" tile after them).
  std::vector<SceneObject*> LevelTiles() {
    std::vector<SceneObject*> out;
    for (SceneObject* t : Tiles("Scroll/Grid"))
      if (t->GetComponent<LevelSelect>()) out.push_back(t);
    return out;
  }
  // The "+" tile, the grid's last child.
  SceneObject* AddTile() {
    const auto all = Tiles("Scroll/Grid");
    return all.empty() ? nullptr : all.back();
  }
  // The difficulty tiles, without the count card that follows them.
  std::vector<SceneObject*> DifficultyTiles() {
    std::vector<SceneObject*> out;
    for (SceneObject* t : Tiles("Complexity/PanelComplexity"))
      if (t->GetComponent<ComplexitySelect>()) out.push_back(t);
    return out;
  }
  // The count card ("Count(Clone)"), the panel's last child.
  SceneObject* CountCard() {
    const auto all = Tiles("Complexity/PanelComplexity");
    return all.empty() ? nullptr : all.back();
  }
  std::vector<SceneObject*> BackgroundTiles() {
    return Tiles("PanelSetting/Card/BackgroundScroll/PanelBackgrounds");
  }

  // Scrolls the level grid, as a swipe would, until `tile` is wholly in view.
  void ScrollIntoView(SceneObject* tile) {
    auto* view = Find("Scroll")->GetComponent<ScrollView>();
    for (int i = 0; i < 100 && tile && view; ++i) {
      UpdateUiLayout();
      const Rect t = UiScreenRectOf(*tile), v = UiScreenRectOf(view->viewportObject());
      if (t.y >= v.y && t.y + t.height <= v.y + v.height) return;
      view->ScrollBy({0, t.y < v.y ? 40.0f : -40.0f});
    }
  }

  // Presses and releases the mouse at the centre of `obj`'s screen rectangle.
  void Tap(SceneObject* obj) {
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->activeInHierarchy()) << obj->path() << " is hidden";
    UpdateUiLayout();  // as the UI does before it takes input
    const Rect r = UiScreenRectOf(*obj);
    const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine.PushInput({InputEvent::Kind::MouseMove, at, 0});
    engine.PushInput({InputEvent::Kind::MouseDown, at, 0});
    engine.Step(kFrame);
    engine.PushInput({InputEvent::Kind::MouseUp, at, 0});
    engine.Step(kFrame);
    engine.Step(kFrame);  // first activities of what the click showed
  }

  // How often the kept click player was started.
  int Clicks() {
    PlayButtonSound* player = PlayButtonSound::Instance();
    if (!player || !player->Sound) return 0;
    const SilentAudioDevice::Voice* v = silent->voice(player->Sound->voice());
    return v ? v->starts : 0;
  }
  // The kept music player's source is muted.
  bool MusicMuted() {
    PlayFonMusic* player = PlayFonMusic::Instance();
    return player && player->Music && player->Music->mute();
  }

  Settings* settings = nullptr;

 private:
  std::vector<SceneObject*> Tiles(const std::string& path) {
    std::vector<SceneObject*> out;
    if (SceneObject* parent = Find(path))
      for (const auto& child : parent->children()) out.push_back(child.get());
    return out;
  }
};

}  // namespace snapfit::menu_test
