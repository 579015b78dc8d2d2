// The kept draw order gives exactly SortDrawItems' order, frame after frame,
// whether items keep their places, change order, tie, or come and go; and
// ids placed, re-placed and removed one at a time sit where a full sort of
// their keys puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/gfx/DrawOrder.h"

namespace snapfit {
namespace {

std::vector<uint64_t> Expected(std::vector<DrawItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].scale.x = float(i);  // remembers its index
  SortDrawItems(items);
  std::vector<uint64_t> out;
  for (const DrawItem& d : items) out.push_back(uint64_t(d.scale.x));
  return out;
}

std::vector<uint64_t> Kept(DrawOrder& order, const std::vector<DrawItem>& items) {
  const std::vector<uint32_t>& o = order.Sort(items);
  return std::vector<uint64_t>(o.begin(), o.end());
}

TEST(DrawOrderTest, MatchesTheStableSortAsItemsChange) {
  RandomGenerator random(3);
  std::vector<DrawItem> items(200);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].layer = random.Range(0, 2);
    items[i].order = random.Range(0, 20);
    items[i].key = uint64_t(random.Range(0, 3));  // many ties: list order decides
  }
  DrawOrder order;
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_EQ(Kept(order, items), Expected(items)) << "frame " << frame;
    switch (frame % 5) {
      case 0:  // nothing changes
        break;
      case 1:  // one item raised to the top
        items[size_t(random.Range(0, int(items.size())))].order = 100 + frame;
        break;
      case 2:  // one item's tie broken the other way
        std::swap(items[10], items[11]);
        break;
      case 3:  // an item added
        items.push_back(items[5]);
        break;
      case 4:  // an item gone
        items.erase(items.begin() + 7);
        break;
    }
  }
}

// A run of random changes to a kept order: after each round, the order must
// be the full sort of the placed ids' keys (layer, order, key, then tie), and
// the first changed place it reports must not lie after the first place that
// differs from the round before.
struct RandomChanges {
  const char* name;
  int ids;         // ids in use
  int rounds;
  int perRound;    // changes between two reads of the order
  int keyValues;   // layers, orders and keys are drawn from [0, keyValues): many ties
  int removeShare; // of 100 changes, how many remove an id
};

class DrawOrderRandomTest : public ::testing::TestWithParam<RandomChanges> {};

TEST_P(DrawOrderRandomTest, PlacesEveryIdWhereAFullSortPutsIt) {
  const RandomChanges& c = GetParam();
  RandomGenerator random(uint32_t(c.ids * 7919 + c.perRound));
  DrawOrder order;
  std::vector<DrawOrder::Key> keys(size_t(c.ids));
  std::vector<bool> placed(size_t(c.ids), false);
  auto sorted = [&] {
    std::vector<uint32_t> ids;
    for (int id = 0; id < c.ids; ++id)
      if (placed[size_t(id)]) ids.push_back(uint32_t(id));
    std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
      const DrawOrder::Key &x = keys[a], &y = keys[b];
      if (x.layer != y.layer) return x.layer < y.layer;
      if (x.order != y.order) return x.order < y.order;
      if (x.key != y.key) return x.key < y.key;
      return x.tie < y.tie;
    });
    return ids;
  };
  std::vector<uint32_t> before;
  for (int round = 0; round < c.rounds; ++round) {
    for (int k = 0; k < c.perRound; ++k) {
      const uint32_t id = uint32_t(random.Range(0, c.ids));
      if (random.Range(0, 100) < c.removeShare) {
        order.Remove(id);
        placed[id] = false;
        continue;
      }
      DrawOrder::Key key = keys[id];
      switch (random.Range(0, 4)) {
        case 0: key.layer = random.Range(0, c.keyValues); break;
        case 1: key.order = random.Range(0, c.keyValues); break;
        case 2: key.key = uint64_t(random.Range(0, c.keyValues)); break;
        default: break;  // placed again under the key it has
      }
      key.tie = id;  // the list place: tells equal keys apart
      keys[id] = key;
      placed[id] = true;
      order.Place(id, key);
    }
    const std::vector<uint32_t> expected = sorted();
    ASSERT_EQ(order.ids(), expected) << "round " << round;
    size_t differs = 0;
    while (differs < before.size() && differs < expected.size() &&
           before[differs] == expected[differs])
      ++differs;
    const bool same = before == expected;
    const size_t first = order.TakeFirstChanged();
    if (!same) EXPECT_LE(first, differs) << "round " << round;
    for (int id = 0; id < c.ids; ++id) EXPECT_EQ(order.placed(uint32_t(id)), placed[size_t(id)]);
    before = expected;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawOrderRandomTest,
    ::testing::Values(RandomChanges{"OneAtATime", 300, 200, 1, 4, 10},
                      RandomChanges{"AFewAtATime", 500, 100, 8, 6, 15},
                      RandomChanges{"ManyAtOnceSortedAfresh", 400, 30, 150, 5, 20},
                      RandomChanges{"AllTiedButTheTie", 200, 60, 5, 1, 10},
                      RandomChanges{"MostlyRemoved", 150, 80, 6, 8, 60}),
    [](const ::testing::TestParamInfo<RandomChanges>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace snapfit
