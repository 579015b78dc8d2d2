// The menu's layout on phones in portrait and landscape (down to the
// smallest, 320 x 480, held either way) and on desktop windows: every
// control of each screen lies inside the screen and takes a press at its
// centre (and from a 360 x 640 phone up is at least a fingertip, 48 CSS
// pixels, wide), the level grid uses the width it has, and the difficulty,
// settings and add-picture cards are whole on screen.
#include <gtest/gtest.h>

#include "../ScreenFit.h"
#include "MenuTestKit.h"
#include "platform/storage/SaveHealth.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LastingNotice.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace snapfit {
namespace {

class LevelsScreenTest : public menu_test::MenuTest {
 protected:
  // The controls (buttons and toggles) active under `path`.
  std::vector<SceneObject*> Controls(const std::string& path) {
    std::vector<SceneObject*> out;
    std::vector<Selectable*> found;
    Find(path)->GetComponentsInChildren(found);
    for (Selectable* s : found)
      if (s->gameObject().activeInHierarchy()) out.push_back(&s->gameObject());
    return out;
  }
  void ExpectOnScreen(SceneObject* obj, int w, int h) {
    const Rect r = UiScreenRectOf(*obj);
    EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= float(w) + 0.5f &&
                r.y + r.height <= float(h) + 0.5f)
        << obj->path() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  // Every control shown under `path` is on the screen and takes a press,
  // and is at least `finger` pixels each way.
  void ExpectUsable(const std::string& path, int w, int h, int least, float finger = 0) {
    SCOPED_TRACE(path);
    UpdateUiLayout();
    EXPECT_GE(test::ExpectControlsUsable(*Find(path), w, h), least);
    if (finger > 0) test::ExpectTargetsAtLeast(*Find(path), finger);
  }
};

TEST_F(LevelsScreenTest, EveryScreenFitsPortraitLandscapeAndDesktop) {
  struct Case {
    int w, h;
    int columns;
    float finger = 0;  // the smallest side of a control in pixels; 0: not checked
  };
  for (Case c :
       {Case{540, 960, 2, 48}, Case{1080, 1920, 2, 48}, Case{720, 1560, 2, 48},
        Case{1920, 1080, 4, 48}, Case{1280, 720, 4, 48}, Case{1024, 768, 3, 48},
        Case{360, 640, 2, 48}, Case{412, 915, 2, 48}, Case{320, 480, 2}, Case{480, 320, 3}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SetUp();
    Screen::SetSize(c.w, c.h);
    OpenMenu();
    ExpectOnScreen(Find("TopBar/OpenSetting"), c.w, c.h);
    auto* grid = Find("Scroll/Grid")->GetComponent<GridLayout>();
    grid->Layout();
    EXPECT_EQ(grid->columns(), c.columns);
    ExpectOnScreen(LevelTiles()[0], c.w, c.h);
    // The settings button and the level tiles the list shows whole.
    ExpectUsable("TopBar", c.w, c.h, 1, c.finger);
    ExpectUsable("Scroll", c.w, c.h, 2, c.finger);

    Tap(LevelTiles()[0]);
    ExpectOnScreen(Find("Complexity/Card"), c.w, c.h);
    const auto difficulty = Controls("Complexity");
    EXPECT_EQ(difficulty.size(), 10u) << "three tiles, the count card with its minus and plus, "
                                         "the toggle, the cut style, the challenge and Back";
    for (SceneObject* control : difficulty) ExpectOnScreen(control, c.w, c.h);
    ExpectUsable("Complexity", c.w, c.h, 10, c.finger);
    Tap(Find("Complexity/Back"));

    Tap(Find("TopBar/OpenSetting"));
    ExpectOnScreen(Find("PanelSetting/Card"), c.w, c.h);
    const auto panel = Controls("PanelSetting");
    EXPECT_EQ(panel.size(), 5u) << "close, music, sound and two backgrounds";
    for (SceneObject* control : panel) ExpectOnScreen(control, c.w, c.h);
    ExpectUsable("PanelSetting", c.w, c.h, 5, c.finger);
    Tap(Find("PanelSetting/Card/CloseSetting"));

    // The "+" tile at the end of the list opens the add-picture card.
    SceneObject* add = AddTile();
    ASSERT_NE(add, nullptr);
    UpdateUiLayout();
    Find("Scroll")->GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0);
    ExpectUsable("Scroll", c.w, c.h, 1, c.finger);
    Tap(add);
    ASSERT_TRUE(Find("PanelAdd")->activeInHierarchy());
    ExpectOnScreen(Find("PanelAdd/Card"), c.w, c.h);
    ExpectUsable("PanelAdd", c.w, c.h, 1, c.finger);
    TearDown();
  }
}

using test::Apart;
using test::DrawnBox;

// On a 360 x 640 phone, a taller one, a landscape screen and a 4:3 window,
// nothing on a difficulty tile or the count card touches anything else: the
// name, the star, the number, its caption or grid, the minus and plus keep
// 4 pixels apart.
TEST_F(LevelsScreenTest, NothingOnTheDifficultyTilesTouches) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{360, 640}, Case{412, 915}, Case{1280, 720}, Case{1024, 768}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SetUp();
    Screen::SetSize(c.w, c.h);
    OpenMenu();
    Tap(LevelTiles()[0]);
    UpdateUiLayout();
    std::vector<SceneObject*> tiles = DifficultyTiles();
    tiles.push_back(CountCard());
    ASSERT_EQ(tiles.size(), 4u);
    for (SceneObject* tile : tiles) {
      // Each part's box: a text's drawn box; the star's (its outline, always
      // shown, where the earned star shows) and a button's rectangle.
      std::vector<std::pair<std::string, Rect>> parts;
      for (const auto& child : tile->children()) {
        SceneObject* part = child.get();
        if (!part->activeInHierarchy() || part->name() == "Star") continue;
        const Text* text = part->GetComponent<Text>();
        if (text && text->text.empty()) continue;
        const bool box = text && part->name() != "StarSlot";
        parts.push_back({part->name(), box ? DrawnBox(*text) : UiScreenRectOf(*part)});
      }
      EXPECT_GE(parts.size(), 4u);
      for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
          EXPECT_TRUE(Apart(parts[i].second, parts[j].second, 4))
              << tile->path() << ": " << parts[i].first << " touches " << parts[j].first;
    }
    TearDown();
  }
}

// While a store cannot be written the title bar says so between the title
// and the gear, touching neither, and takes no press; it goes once the
// store works again.
TEST_F(LevelsScreenTest, TheSaveNoticeSitsBelowTheTitleBarClearOfItsControls) {
  for (const Vec2 size : {Vec2{360, 640}, Vec2{412, 915}, Vec2{1280, 720}}) {
    const int w = int(size.x), h = int(size.y);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SetUp();
    SaveHealth::Global().Reset();
    Screen::SetSize(w, h);
    OpenMenu();
    SceneObject* notice = Find("TopBar/SaveNotice");
    EXPECT_FALSE(notice->activeInHierarchy());
    SaveHealth::Global().Failed(SaveHealth::Store::Prefs,
                                "cannot write prefs.xml.tmp: Read-only file system");
    engine.Step(menu_test::kFrame);
    ASSERT_TRUE(notice->activeInHierarchy());
    EXPECT_EQ(notice->GetComponent<LastingNotice>()->text(),
              "Settings are not being saved: the storage is read-only");
    UpdateUiLayout();
    const Rect r = UiScreenRectOf(*notice);
    ExpectOnScreen(notice, w, h);
    // Below the bar, so no control of the bar (the gear, the code button, the
    // title, Continue) is covered.
    const Rect bar = UiScreenRectOf(*Find("TopBar"));
    EXPECT_LE(r.y + r.height, bar.y);
    const Text& title = *Find("TopBar/Title")->GetComponent<Text>();
    Rect drawn = DrawnBox(title);
    drawn.x = UiScreenRectOf(title.gameObject()).x;
    for (const Rect& control : {UiScreenRectOf(*Find("TopBar/OpenSetting")),
                                UiScreenRectOf(*Find("TopBar/OpenCode")), drawn})
      EXPECT_TRUE(Apart(r, control, 4));
    EXPECT_NE(UiHitTest({r.x + r.width / 2, r.y + r.height / 2}), notice)
        << "a press there reaches what lies under it";
    SaveHealth::Global().Worked(SaveHealth::Store::Prefs);
    engine.Step(menu_test::kFrame);
    EXPECT_FALSE(notice->activeInHierarchy());
    TearDown();
  }
}

}  // namespace
}  // namespace snapfit
