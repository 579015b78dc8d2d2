// The kept draw order gives exactly SortDrawItems' order, frame after frame,
// whether items keep their places, change order, tie, or come and go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/gfx/Renderer.h"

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

}  // namespace
}  // namespace snapfit
