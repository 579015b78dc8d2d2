// The cut's pool of draw orders: taking the k-th remaining order gives what
// taking it from a sorted list and erasing it gives, for every k and size.
#include "board/RemainingOrders.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/core/Random.h"

namespace snapfit {
namespace {

TEST(RemainingOrdersTest, TakesWhatASortedListWouldGiveAtEverySize) {
  RandomGenerator rng(5);
  for (const int n : {0, 1, 2, 3, 7, 8, 9, 64, 100, 1000, 1025}) {
    SCOPED_TRACE(n);
    std::vector<int> list(static_cast<size_t>(n));
    std::iota(list.begin(), list.end(), 0);
    RemainingOrders pool(n);
    while (!list.empty()) {
      ASSERT_EQ(pool.size(), int(list.size()));
      // The first, the last and random places in between.
      const int roll = rng.Range(0, 4);
      const int last = int(list.size()) - 1;
      const int k = roll == 0 ? 0 : roll == 1 ? last : rng.Range(0, last + 1);
      ASSERT_EQ(pool.Take(k), list[size_t(k)]) << "k " << k;
      list.erase(list.begin() + k);
    }
    EXPECT_TRUE(pool.empty());
  }
}

}  // namespace
}  // namespace snapfit
