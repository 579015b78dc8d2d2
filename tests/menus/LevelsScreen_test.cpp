// The menu's layout on phones in portrait and landscape (down to the
// smallest, 320 x 480, held either way) and on desktop windows: every
// control of each screen lies inside the screen and takes a press at its
// centre, the level grid uses the width it has, and the difficulty,
// settings and add-picture cards are whole on screen.
#include <gtest/gtest.h>

#include "../ScreenFit.h"
#include "MenuTestKit.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ScrollView.h"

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
  // Every control shown under `path` is on the screen and takes a press.
  void ExpectUsable(const std::string& path, int w, int h, int least) {
    SCOPED_TRACE(path);
    UpdateUiLayout();
    EXPECT_GE(test::ExpectControlsUsable(*Find(path), w, h), least);
  }
};

TEST_F(LevelsScreenTest, EveryScreenFitsPortraitLandscapeAndDesktop) {
  struct Case {
    int w, h;
    int columns;
  };
  for (Case c : {Case{540, 960, 2}, Case{1080, 1920, 2}, Case{720, 1560, 2}, Case{1920, 1080, 4},
                 Case{1280, 720, 4}, Case{1024, 768, 3}, Case{320, 480, 2},
                 Case{480, 320, 3}}) {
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
    ExpectUsable("TopBar", c.w, c.h, 1);
    ExpectUsable("Scroll", c.w, c.h, 2);

    Tap(LevelTiles()[0]);
    ExpectOnScreen(Find("Complexity/Card"), c.w, c.h);
    const auto difficulty = Controls("Complexity");
    EXPECT_EQ(difficulty.size(), 8u)
        << "three tiles, the count card with its minus and plus, the toggle and Back";
    for (SceneObject* control : difficulty) ExpectOnScreen(control, c.w, c.h);
    ExpectUsable("Complexity", c.w, c.h, 8);
    Tap(Find("Complexity/Back"));

    Tap(Find("TopBar/OpenSetting"));
    ExpectOnScreen(Find("PanelSetting/Card"), c.w, c.h);
    const auto panel = Controls("PanelSetting");
    EXPECT_EQ(panel.size(), 5u) << "close, music, sound and two backgrounds";
    for (SceneObject* control : panel) ExpectOnScreen(control, c.w, c.h);
    ExpectUsable("PanelSetting", c.w, c.h, 5);
    Tap(Find("PanelSetting/Card/CloseSetting"));

    // The "+" tile at the end of the list opens the add-picture card.
    SceneObject* add = AddTile();
    ASSERT_NE(add, nullptr);
    UpdateUiLayout();
    Find("Scroll")->GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0);
    ExpectUsable("Scroll", c.w, c.h, 1);
    Tap(add);
    ASSERT_TRUE(Find("PanelAdd")->activeInHierarchy());
    ExpectOnScreen(Find("PanelAdd/Card"), c.w, c.h);
    ExpectUsable("PanelAdd", c.w, c.h, 1);
    TearDown();
  }
}

}  // namespace
}  // namespace snapfit
