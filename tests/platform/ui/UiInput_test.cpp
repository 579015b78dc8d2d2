// Presses on the UI: clicks on release over the pressed control, presses
// kept from the game, hidden and covered controls, toggles, the one-handler
// wiring, and scrolling by drag and wheel.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/DumpSections.h"
#include "platform/core/Log.h"
#include "platform/gfx/DrawCollect.h"

namespace snapfit::uitest {
namespace {

constexpr Pointer kPointers[] = {Pointer::Mouse, Pointer::Touch};

class UiInputTest : public UiTest {
 protected:
  UiInputTest() { button = MakeButton("Pause", canvas, 100, 100, 200, 100, &clicks); }
  int clicks = 0;
  Button* button = nullptr;
};

TEST_F(UiInputTest, ClickInsideFiresOnceAndTheGameSeesNothing) {
  for (Pointer p : kPointers) {
    SCOPED_TRACE(Name(p));
    clicks = 0;
    spy->Reset();
    Press(p, {150, 150});
    EXPECT_TRUE(button->isPressed());
    Move(p, {160, 140});
    EXPECT_EQ(clicks, 0);  // a click needs the release
    Release(p, {170, 130});
    Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(spy->seen(), 0) << "downs " << spy->downs << " ups " << spy->ups << " held "
                              << spy->held << " touch frames " << spy->touchFrames;
  }
}

TEST_F(UiInputTest, PressOutsideGoesToTheGame) {
  for (Pointer p : kPointers) {
    SCOPED_TRACE(Name(p));
    spy->Reset();
    Press(p, {500, 500});
    Release(p, {500, 500});
    EXPECT_EQ(clicks, 0);
    if (p == Pointer::Mouse) {
      EXPECT_EQ(spy->downs, 1);
      EXPECT_EQ(spy->ups, 1);
    } else {
      EXPECT_EQ(spy->touchFrames, 2);
    }
  }
}

TEST_F(UiInputTest, ReleaseOutsideAfterPressInsideDoesNotClick) {
  for (Pointer p : kPointers) {
    SCOPED_TRACE(Name(p));
    spy->Reset();
    Press(p, {150, 150});
    Move(p, {600, 600});
    EXPECT_FALSE(button->isPressed());  // shown released while the pointer is off it
    Release(p, {600, 600});
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(spy->seen(), 0);  // the release still belongs to the UI
  }
}

TEST_F(UiInputTest, PressOutsideThenReleaseOverTheButtonDoesNotClick) {
  Press(Pointer::Mouse, {500, 500});
  Release(Pointer::Mouse, {150, 150});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(spy->ups, 1);
}

TEST_F(UiInputTest, HiddenOrDisabledButtons) {
  SceneObject* panel = MakeRect("Panel", canvas, 0, 1000, 1080, 500);
  int hiddenClicks = 0;
  MakeButton("Hidden", panel, 100, 100, 200, 100, &hiddenClicks);
  panel->SetActive(false);
  Click(Pointer::Mouse, {150, 1150});
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(spy->downs, 1);  // an inactive button takes nothing

  // A button that is not interactable keeps the press from the game but does not click.
  button->interactable = false;
  spy->Reset();
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(spy->seen(), 0);

  // Shown again, the hidden button works.
  panel->SetActive(true);
  Click(Pointer::Mouse, {150, 1150});
  EXPECT_EQ(hiddenClicks, 1);
}

TEST_F(UiInputTest, TopCanvasTakesThePressAndImagesBlock) {
  // A panel on a canvas above covers the button: its image takes the press.
  SceneObject* top = MakeCanvas("Top", 5);
  auto* cover = MakeRect("Cover", top, 0, 0, 400, 400)->AddComponent<Image>();
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(spy->seen(), 0);

  // An image that is not a raycast target lets the press through to the button.
  cover->raycastTarget = false;
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(clicks, 1);

  // On a canvas that does not block, images let presses through to the game.
  cover->raycastTarget = true;
  top->GetComponent<Canvas>()->blocksRaycasts = false;
  Click(Pointer::Mouse, {350, 350});
  EXPECT_EQ(spy->downs, 1);

  // A lower canvas drawn later in the hierarchy does not lift it above.
  top->GetComponent<Canvas>()->blocksRaycasts = true;
  top->GetComponent<Canvas>()->sortingOrder = -1;
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiInputTest, ToggleFlipsAndReportsEachChange) {
  SceneObject* obj = MakeRect("Rotate", canvas, 400, 100, 100, 100);
  obj->AddComponent<Image>();
  auto* toggle = obj->AddComponent<Toggle>();
  SceneObject* check = MakeRect("Check", obj, 0, 0, 100, 100);
  check->AddComponent<Image>();
  toggle->graphic = check;
  std::vector<bool> values;
  toggle->onValueChanged.AddListener([&](bool v) { values.push_back(v); });
  Step();
  EXPECT_FALSE(check->activeSelf());  // off at start: checkmark hidden

  Click(Pointer::Touch, {450, 150});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->activeSelf());
  toggle->SetIsOn(true);  // no change, no event
  Click(Pointer::Mouse, {450, 150});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->activeSelf());
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->activeSelf());
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  EXPECT_EQ(spy->seen(), 0);
}

TEST_F(UiInputTest, RemoveAllListenersThenAddLeavesOneHandler) {
  int a = 0, b = 0;
  button->onClick.AddListener([&] { ++a; });
  button->onClick.AddListener([&] { ++a; });
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { ++b; });
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInputTest, HandlerMayRewireItsOwnEvent) {
  int later = 0;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++later; });
  });
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(later, 0);
  Click(Pointer::Mouse, {150, 150});
  EXPECT_EQ(later, 1);
}

// A viewport 300 high showing a content column of six 100-high buttons.
class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    SceneObject* view = MakeRect("Scroll", canvas, 100, 500, 400, 300);
    view->AddComponent<Image>();
    scroll = view->AddComponent<ScrollView>();
    SceneObject* content = engine.activeScene().CreateObject("Content", view);
    auto* rt = content->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    auto* grid = content->AddComponent<GridLayout>();
    grid->cellSize = {400, 100};
    grid->constraint = GridLayout::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    grid->fitHeight = true;
    scroll->content = rt;
    for (int i = 0; i < 6; ++i)
      tiles[i] = MakeButton("Tile" + std::to_string(i), content, 0, 0, 10, 10, &clicks[i]);
    Step();
  }
  float ContentTop() const {
    const Rect r = scroll->content->rect();
    return r.y + r.height;
  }
  ScrollView* scroll = nullptr;
  Button* tiles[6] = {};
  int clicks[6] = {};
};

TEST_F(ScrollTest, ContentStartsAtTheTopAndTilesAreLaidOut) {
  EXPECT_FLOAT_EQ(ContentTop(), 800);
  EXPECT_FLOAT_EQ(scroll->content->rect().height, 600);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  const Rect t1 = tiles[1]->gameObject().GetComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(t1.y, 600);  // second row: 100 below the first
}

TEST_F(ScrollTest, DragScrollsAndDoesNotClickTheTileUnderIt) {
  for (Pointer p : kPointers) {
    SCOPED_TRACE(Name(p));
    scroll->SetVerticalNormalizedPosition(1);
    Press(p, {200, 750});  // on Tile0
    Move(p, {200, 760});   // within the drag threshold: still a press
    EXPECT_FLOAT_EQ(ContentTop(), 800);
    Move(p, {200, 900});  // a drag: the content follows the pointer from the press
    EXPECT_FLOAT_EQ(ContentTop(), 950);
    Move(p, {200, 1400});  // clamped: the content's bottom stays at the viewport's bottom
    EXPECT_FLOAT_EQ(ContentTop(), 1100);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    Release(p, {200, 1400});
    Step();
    for (int c : clicks) EXPECT_EQ(c, 0);
  }
  EXPECT_EQ(spy->seen(), 0);
}

TEST_F(ScrollTest, SmallMoveStillClicksAndHiddenTilesCannotBePressed) {
  Press(Pointer::Touch, {200, 650});  // Tile1
  Move(Pointer::Touch, {205, 660});
  Release(Pointer::Touch, {205, 660});
  EXPECT_EQ(clicks[1], 1);

  // Tile4 lies below the viewport, clipped: pressing where it would be reaches the game.
  const Rect t4 = tiles[4]->gameObject().GetComponent<RectTransform>()->screenRect();
  EXPECT_LT(t4.y + t4.height, 500.5f);
  Click(Pointer::Mouse, {200, t4.y + 50});
  EXPECT_EQ(clicks[4], 0);
  EXPECT_EQ(spy->downs, 1);
}

TEST_F(ScrollTest, WheelScrollsTheViewUnderThePointerOnly) {
  Wheel({200, 650}, -1);  // towards the user: further down the list
  EXPECT_FLOAT_EQ(ContentTop(), 920);
  Wheel({200, 650}, -5);
  EXPECT_FLOAT_EQ(ContentTop(), 1100);
  Wheel({200, 650}, 1);
  EXPECT_FLOAT_EQ(ContentTop(), 980);
  EXPECT_EQ(spy->wheels, 0);
  Wheel({800, 1500}, 1);  // over no UI: the game zooms
  EXPECT_EQ(spy->wheels, 1);
  EXPECT_FLOAT_EQ(ContentTop(), 980);
}

TEST_F(ScrollTest, ShortContentKeepsToTheTop) {
  for (int i = 2; i < 6; ++i) tiles[i]->gameObject().SetActive(false);
  Step();
  EXPECT_FLOAT_EQ(scroll->content->rect().height, 200);
  Wheel({200, 650}, -3);
  EXPECT_FLOAT_EQ(ContentTop(), 800);
}

TEST(InstallUi, TheFirstCanvasInstallsTheUiAndAHeldPressStaysHiddenEveryFrame) {
  Engine engine;
  Screen::SetSize(1080, 1920);
  SceneObject* c = engine.CreateObject("Canvas");
  c->AddComponent<Canvas>();
  ASSERT_NE(UiInput::Of(engine), nullptr);
  auto named = [](const auto& list, const char* name) {
    for (const auto& entry : list)
      if (entry.first == name) return true;
    return false;
  };
  EXPECT_TRUE(named(DrawCollectorList(), "ui"));
  EXPECT_TRUE(named(DumpSectionList(), "ui"));

  int clicks = 0;
  SceneObject* b = engine.activeScene().CreateObject("B", c);
  b->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100});
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto step = [&] { engine.Step(1.0 / 60); };
  engine.PushInput({InputEvent::Kind::MouseDown, {50, 50}, 0});
  step();
  engine.PushInput({InputEvent::Kind::MouseUp, {50, 50}, 0});
  step();
  EXPECT_EQ(clicks, 1);

  // Held on the button over several frames, the press never shows to the
  // game; once released, a press outside reaches the game again.
  engine.PushInput({InputEvent::Kind::MouseDown, {50, 50}, 0});
  for (int i = 0; i < 4; ++i) {
    step();
    EXPECT_FALSE(engine.input().buttonHeld[0]);
    EXPECT_FALSE(engine.input().buttonDown[0]);
  }
  engine.PushInput({InputEvent::Kind::MouseUp, {50, 50}, 0});
  step();
  EXPECT_FALSE(engine.input().buttonUp[0]);
  EXPECT_EQ(clicks, 2);
  engine.PushInput({InputEvent::Kind::MouseDown, {500, 900}, 0});
  step();
  EXPECT_TRUE(engine.input().buttonDown[0]);
  EXPECT_TRUE(engine.input().buttonHeld[0]);
}

}  // namespace
}  // namespace snapfit::uitest
