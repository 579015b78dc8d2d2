// The UI's walk is kept from frame to frame while nothing changes; every kind
// of change to the objects must still reach what is drawn and what a press
// hits, however many quiet frames went before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/UiTree.h"

namespace snapfit::uitest {
namespace {

// A drawn quad as the test names it: its colour's red tells the element.
struct Quad {
  int id;
  float x0, y0;
  bool operator==(const Quad&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Quad& q) {
  return os << "#" << q.id << " at (" << q.x0 << ", " << q.y0 << ")";
}

class UiWalkTest : public UiTest {
 public:
  // The changes of the table below reach into the fixture.
  using UiTest::engine;
  using UiTest::MakeRect;
  using UiTest::Step;
  UiWalkTest() {
    panel = MakeRect("Panel", canvas, 0, 0, 1080, 1920);
    a = Square("A", panel, 1, 100, 100);
    b = Square("B", panel, 2, 400, 100);
  }
  // A plain square of colour red = id / 10 at (x, y) of `parent`.
  SceneObject* Square(const std::string& name, SceneObject* parent, int id, float x, float y) {
    SceneObject* obj = MakeRect(name, parent, x, y, 100, 100);
    obj->AddComponent<Image>()->color = {float(id) / 10, 0, 0, 1};
    return obj;
  }
  std::vector<Quad> Drawn() {
    std::vector<ScreenItem> items;
    CollectUi(items);
    std::vector<Quad> out;
    for (const ScreenItem& i : items) out.push_back({int(std::lround(i.color.r * 10)), i.x0, i.y0});
    return out;
  }
  SceneObject* panel = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

struct Change {
  const char* name;
  std::function<void(UiWalkTest&)> make;
  std::vector<Quad> drawn;  // after the change
  Vec2 press;               // a point a press then lands on...
  const char* hit;          // ...the object it hits ("" for none)
};

class UiWalkChangeTest : public UiWalkTest, public ::testing::WithParamInterface<Change> {};

TEST_P(UiWalkChangeTest, ReachesTheDrawAndTheHitTestAfterQuietFrames) {
  const Change& c = GetParam();
  Step(5);
  ASSERT_EQ(Drawn(), (std::vector<Quad>{{1, 100, 100}, {2, 400, 100}}));
  Step(5);
  c.make(*this);
  EXPECT_EQ(Drawn(), c.drawn);
  const SceneObject* hit = UiHitTest(c.press);
  EXPECT_EQ(hit ? hit->name() : std::string(), c.hit);
  // And it stays so on the frames after.
  Step(3);
  EXPECT_EQ(Drawn(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiWalkChangeTest,
    ::testing::Values(
        Change{"Hidden", [](UiWalkTest& t) { t.a->SetActive(false); }, {{2, 400, 100}},
               {150, 150}, ""},
        Change{"ShownAgain",
               [](UiWalkTest& t) {
                 t.a->SetActive(false);
                 t.Step(4);
                 t.a->SetActive(true);
               },
               {{1, 100, 100}, {2, 400, 100}}, {150, 150}, "A"},
        Change{"Made", [](UiWalkTest& t) { t.Square("C", t.panel, 3, 700, 100); },
               {{1, 100, 100}, {2, 400, 100}, {3, 700, 100}}, {750, 150}, "C"},
        Change{"Removed",
               [](UiWalkTest& t) {
                 t.engine.Destroy(t.b);
                 t.Step();
               },
               {{1, 100, 100}}, {450, 150}, ""},
        Change{"MovedUnderAnother", [](UiWalkTest& t) { t.b->SetParent(t.a, false); },
               {{1, 100, 100}, {2, 500, 200}}, {550, 250}, "B"},
        Change{"GraphicSwitchedOff",
               [](UiWalkTest& t) { t.a->GetComponent<Image>()->enabled = false; },
               {{2, 400, 100}}, {150, 150}, ""},
        Change{"GraphicAdded",
               [](UiWalkTest& t) {
                 t.MakeRect("D", t.panel, 100, 500, 50, 50)->AddComponent<Image>()->color = {
                     0.4f, 0, 0, 1};
               },
               {{1, 100, 100}, {2, 400, 100}, {4, 100, 500}}, {120, 520}, "D"},
        Change{"RectMoved",
               [](UiWalkTest& t) {
                 t.a->GetComponent<RectTransform>()->anchoredPosition = {100, 800};
               },
               {{1, 100, 800}, {2, 400, 100}}, {150, 850}, "A"},
        Change{"NoLongerHitWhenNotATarget",
               [](UiWalkTest& t) {
                 t.a->GetComponent<Image>()->raycastTarget = false;
                 t.panel->AddComponent<Image>()->enabled = false;
               },
               {{1, 100, 100}, {2, 400, 100}}, {150, 150}, ""}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(UiWalkTest, AScrollViewGivenAnotherViewportClipsToIt) {
  SceneObject* view = MakeRect("View", panel, 0, 0, 1080, 300);
  SceneObject* content = Square("Content", view, 5, 0, 250);
  auto* scroll = view->AddComponent<ScrollView>();
  scroll->content = content->GetComponent<RectTransform>();
  scroll->vertical = scroll->horizontal = false;
  Step(5);
  std::vector<ScreenItem> items;
  CollectUi(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[2].clip);
  EXPECT_EQ(items[2].cy1, 300);
  // A narrower viewport of its own: the content is clipped to that instead.
  SceneObject* port = MakeRect("Port", view, 0, 0, 1080, 280);
  content->SetParent(port, false);
  Step(5);
  scroll->viewport = port->GetComponent<RectTransform>();
  items.clear();
  CollectUi(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].cy1, 280);
}

}  // namespace
}  // namespace snapfit::uitest
