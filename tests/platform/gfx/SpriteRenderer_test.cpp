// Sprite renderers report their own changes: the collection after a change
// holds the new item with a new stamp, whatever changed it (a setter, the
// transform or a parent's, the enabled switch, the object's activity), and
// every item that did not change keeps its stamp; the kept list logs the
// items of the renderers that changed and no other, each at its place.
#include "platform/gfx/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

// Each call makes a new sprite on a new texture, so setting one is a real change, and its pointer
// tells one renderer's item from another's.
std::shared_ptr<Sprite> Sprite8() {
  return Sprite::Create(Texture::Create(8, 8), Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f);
}

// The collected items by key.
std::map<uint64_t, DrawItem> Collect() {
  // A fresh vector for each call, because CollectAll adds to what it is given. Two items with the
  // same key would fall together in the map and show as a wrong size.
  std::vector<DrawItem> items;
  SpriteRenderer::CollectAll(items);
  std::map<uint64_t, DrawItem> out;
  for (const DrawItem& item : items) out[item.key] = item;
  return out;
}

// The cases run in turn on one scene, each starting from the state the one before left. A is
// changed directly or through its parent, while B is never touched and must keep its stamp
// throughout.
TEST(SpriteRenderer, EachChangeShowsInTheNextCollectionWithANewStamp) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("Parent");
  SceneObject* a = engine.activeScene().CreateObject("A", parent);
  SceneObject* b = engine.CreateObject("B");
  SpriteRenderer* ra = a->AddComponent<SpriteRenderer>();
  SpriteRenderer* rb = b->AddComponent<SpriteRenderer>();
  ra->SetSprite(Sprite8());
  rb->SetSprite(Sprite8());
  auto material = Material::Create(Shader::Sprite());

  struct Case {
    const char* name;
    std::function<void()> change;
    bool aDrawn;  // A is in the collection after it
  };
  // The order matters: each case that takes A out of the collection is followed by the one that
  // brings it back, so the next change starts from a drawn A.
  const Case cases[] = {
      {"moved", [&] { a->transform().SetPosition({1, 2, 0}); }, true},
      {"its parent moved", [&] { parent->transform().SetPosition({0, 1, 0}); }, true},
      {"turned", [&] { a->transform().RotateZ(90); }, true},
      {"scaled", [&] { a->transform().SetLocalScale({2, 2, 1}); }, true},
      {"coloured", [&] { ra->SetColor({1, 0, 0, 1}); }, true},
      {"ordered", [&] { ra->SetSortingOrder(5); }, true},
      {"layered", [&] { ra->SetSortingLayer(2); }, true},
      {"given a material", [&] { ra->SetMaterial(material); }, true},
      {"given another sprite", [&] { ra->SetSprite(Sprite8()); }, true},
      {"switched off", [&] { ra->enabled = false; }, false},
      {"switched on", [&] { ra->enabled = true; }, true},
      {"its parent hidden", [&] { parent->SetActive(false); }, false},
      {"its parent shown", [&] { parent->SetActive(true); }, true},
      {"its sprite cleared", [&] { ra->SetSprite(nullptr); }, false},
      {"a sprite again", [&] { ra->SetSprite(Sprite8()); }, true},
  };
  std::map<uint64_t, DrawItem> last = Collect();
  // With exactly two entries, the first and last keys of the sorted map are the two renderers;
  // with fewer, the lines below would read a missing or doubled entry.
  ASSERT_EQ(last.size(), 2u);
  // Keys follow the renderers' creation order.
  const uint64_t keyA = last.begin()->first, keyB = last.rbegin()->first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const std::map<uint64_t, DrawItem> now = Collect();
    // Checked first because at() throws on a key that is not there.
    ASSERT_TRUE(now.count(keyB));
    EXPECT_EQ(now.at(keyB).change, last.at(keyB).change) << "B did not change";
    EXPECT_EQ(now.count(keyA), c.aDrawn ? 1u : 0u);
    // Stamps can be compared only if A was drawn both before and after. After "switched on", for
    // example, the previous collection has no A, so only its presence is checked.
    if (c.aDrawn && last.count(keyA)) {
      const DrawItem& item = now.at(keyA);
      EXPECT_NE(item.change, last.at(keyA).change);
      EXPECT_EQ(item.sprite, ra->sprite().get());
      EXPECT_EQ(item.material, ra->material().get());
      EXPECT_EQ(item.color, ra->color());
      EXPECT_EQ(item.order, ra->sortingOrder());
      EXPECT_EQ(item.layer, ra->sortingLayer());
      // The expected values are read back from A's transform, so the same check serves a move of A
      // itself and one of its parent.
      EXPECT_EQ(item.position, a->transform().position());
      EXPECT_EQ(item.scale, a->transform().lossyScale());
    }
    // A second collection with no change in between shows that collecting does not give out new
    // stamps by itself.
    const std::map<uint64_t, DrawItem> again = Collect();
    EXPECT_EQ(again.size(), now.size());
    for (const auto& [key, item] : now)
      EXPECT_EQ(again.at(key).change, item.change) << "nothing changed in between";
    // The next case compares its stamps with these.
    last = now;
  }
}

// The places the kept list logged since `read`, which moves on to its end.
std::set<uint32_t> LoggedSince(const KeptDrawList& list, uint64_t& read) {
  // Log entries are numbered by a running count, and the log's first element has the number
  // logStart: with logStart 10, entry 12 is log[2]. `read` must not lie before logStart, or the
  // unsigned difference wraps. The set folds repeated places into one.
  std::set<uint32_t> out;
  for (uint64_t e = read; e < list.logEnd(); ++e) out.insert(list.log[size_t(e - list.logStart)]);
  read = list.logEnd();
  return out;
}

// The place of the item drawing `sprite`, or -1.
long PlaceOf(const KeptDrawList& list, const Sprite* sprite) {
  // Compares pointers and gives the first match. A null sprite would match the first empty place,
  // so callers pass a sprite that is set.
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i].sprite == sprite) return long(i);
  return -1;
}

// Each step makes one change, collects, and compares the places logged since the previous step
// with those expected. `read` carries the position in the log from step to step.
TEST(SpriteRenderer, TheKeptListLogsTheChangedRenderersOnlyAtTheirPlaces) {
  Engine engine;
  SceneObject* a = engine.CreateObject("A");
  SceneObject* b = engine.CreateObject("B");
  SpriteRenderer* ra = a->AddComponent<SpriteRenderer>();
  SpriteRenderer* rb = b->AddComponent<SpriteRenderer>();
  ra->SetSprite(Sprite8());
  rb->SetSprite(Sprite8());
  // Held by reference: later collections update this same list, so `list` shows the current state
  // inside the step functions too.
  const KeptDrawList& list = SpriteRenderer::Collect();
  const uint64_t layout = list.layout;
  // Starts after the entries logged so far, so that setting up A and B does not count for the
  // first step.
  uint64_t read = list.logEnd();
  const long placeA = PlaceOf(list, ra->sprite().get());
  const long placeB = PlaceOf(list, rb->sprite().get());
  // PlaceOf gives -1 for a missing sprite, which the cast to uint32_t below would turn into a huge
  // index.
  ASSERT_GE(placeA, 0);
  ASSERT_EQ(placeB, placeA + 1) << "creation order";
  const uint32_t pa = uint32_t(placeA), pb = uint32_t(placeB);
  // Declared outside the steps, because "C made" fills them in and its expected set reads rc
  // afterwards.
  SceneObject* c = nullptr;
  SpriteRenderer* rc = nullptr;
  struct Step {
    const char* name;
    std::function<void()> change;
    // A function rather than a value, since C's place is known only once the collection has given
    // it one.
    std::function<std::set<uint32_t>()> logged;  // the places logged by the collection after it
    std::function<bool()> aDrawn;
  };
  // Hiding A logs its place once. A move while it is hidden logs nothing, and showing it logs the
  // place again. "A moved twice" expects the one place pa, as the set does not count repeats.
  const Step steps[] = {
      {"nothing", [] {}, [] { return std::set<uint32_t>{}; }, [] { return true; }},
      {"A moved twice", [&] { a->transform().SetPosition({1, 0, 0}); a->transform().SetPosition({2, 0, 0}); },
       [&] { return std::set<uint32_t>{pa}; }, [] { return true; }},
      {"B recoloured", [&] { rb->SetColor({0, 1, 0, 1}); }, [&] { return std::set<uint32_t>{pb}; },
       [] { return true; }},
      {"A hidden", [&] { a->SetActive(false); }, [&] { return std::set<uint32_t>{pa}; },
       [] { return false; }},
      {"A moved while hidden", [&] { a->transform().SetPosition({3, 0, 0}); },
       [] { return std::set<uint32_t>{}; }, [] { return false; }},
      {"A shown", [&] { a->SetActive(true); }, [&] { return std::set<uint32_t>{pa}; },
       [] { return true; }},
      {"C made", [&] {
         c = engine.CreateObject("C");
         rc = c->AddComponent<SpriteRenderer>();
         rc->SetSprite(Sprite8());
       },
       [&] { return std::set<uint32_t>{uint32_t(PlaceOf(list, rc->sprite().get()))}; },
       [] { return true; }},
      {"B deleted", [&] {
         Destroy(b);
         // One frame runs between Destroy and the next collection, which must then log B's old
         // place.
         engine.Step(1.0 / 60);
       },
       [&] { return std::set<uint32_t>{pb}; }, [] { return true; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const KeptDrawList& now = SpriteRenderer::Collect();
    ASSERT_EQ(&now, &list);
    // pa and pb are reused in all the steps, so neither making C nor deleting B may move the
    // items. The test stops if the layout number changes, as the places would mean nothing after
    // that.
    ASSERT_EQ(now.layout, layout) << "the places stand";
    // This moves `read` to the log's end, so anything the CollectAll call below logged would show
    // up in the next step's set.
    EXPECT_EQ(LoggedSince(now, read), step.logged());
    const DrawItem& itemA = now.items[pa];
    // An undrawn renderer keeps its place in the list, with a null sprite as the mark.
    EXPECT_EQ(itemA.sprite != nullptr, step.aDrawn());
    // An empty item's position is not checked. The move to x = 3 made while A was hidden is
    // therefore checked in "A shown", where the item must have caught up.
    if (itemA.sprite) EXPECT_EQ(itemA.position, a->transform().position());
    std::vector<DrawItem> drawn;
    SpriteRenderer::CollectAll(drawn);
    size_t withSprite = 0;
    // Each comparison adds 0 or 1. After "B deleted", A and C count and B's empty place does not,
    // which makes 2.
    for (const DrawItem& item : now.items) withSprite += item.sprite != nullptr;
    EXPECT_EQ(drawn.size(), withSprite) << "CollectAll adds the items with a sprite";
  }
  EXPECT_EQ(list.items[pb].sprite, nullptr) << "a deleted renderer draws nothing";
}

}  // namespace
}  // namespace snapfit
