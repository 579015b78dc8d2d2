// The page buffer pool: it keeps buffers up to its bound, hands out the
// smallest that fits, frees what a new game did not take, and gives its
// memory back when cleared.
#include "platform/gfx/PageBufferPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace snapfit {
namespace {

std::vector<uint8_t> Buffer(size_t bytes) {
  std::vector<uint8_t> b(bytes, 0xAB);
  b.shrink_to_fit();
  return b;
}

TEST(PageBufferPoolTest, KeepsBuffersWithinItsBoundAndFreesTheRest) {
  PageBufferPool pool;
  pool.Keep(Buffer(100));
  EXPECT_EQ(pool.keptBytes(), 0u) << "no game yet: a bound of 0";
  pool.StartGame(250);
  EXPECT_EQ(pool.bound(), 250u);
  pool.Keep(Buffer(100));
  pool.Keep(Buffer(100));
  pool.Keep(Buffer(100));  // over the bound: freed
  EXPECT_EQ(pool.keptBytes(), 200u);
  pool.Keep(Buffer(50));
  EXPECT_EQ(pool.keptBytes(), 250u);
  pool.Keep({});  // no memory: nothing kept
  EXPECT_EQ(pool.keptBytes(), 250u);
}

TEST(PageBufferPoolTest, TakeGivesTheSmallestBufferThatFitsAsItWasKept) {
  PageBufferPool pool;
  pool.StartGame(1000);
  pool.Keep(Buffer(300));
  pool.Keep(Buffer(100));
  pool.Keep(Buffer(200));
  const std::vector<uint8_t> b = pool.Take(150);
  EXPECT_EQ(b.capacity(), 200u);
  EXPECT_EQ(b, Buffer(200)) << "its old bytes, untouched: the caller clears what it needs";
  EXPECT_EQ(pool.reused(), 1u);
  EXPECT_EQ(pool.keptBytes(), 400u);
  EXPECT_EQ(pool.Take(301).capacity(), 0u) << "none large enough";
  EXPECT_EQ(pool.reused(), 1u);
  EXPECT_EQ(pool.keptBytes(), 400u);
}

TEST(PageBufferPoolTest, ANewGameAndClearGiveTheMemoryBack) {
  PageBufferPool pool;
  pool.StartGame(1000);
  pool.Keep(Buffer(600));
  pool.Keep(Buffer(300));
  // A much smaller game takes what it needs; the rest goes and the bound follows it.
  EXPECT_EQ(pool.Take(200).capacity(), 300u);
  pool.StartGame(200);
  EXPECT_EQ(pool.keptBytes(), 0u);
  EXPECT_EQ(pool.bound(), 200u);
  pool.Keep(Buffer(600));
  EXPECT_EQ(pool.keptBytes(), 0u) << "larger than the new bound";
  pool.Keep(Buffer(150));
  EXPECT_EQ(pool.keptBytes(), 150u);
  pool.Clear();
  EXPECT_EQ(pool.keptBytes(), 0u);
  EXPECT_EQ(pool.Take(1).capacity(), 0u);
  EXPECT_EQ(pool.bound(), 200u);
  // Released: what comes back later is freed too, until the next game.
  pool.Keep(Buffer(150));
  pool.Release();
  EXPECT_EQ(pool.keptBytes(), 0u);
  pool.Keep(Buffer(150));
  EXPECT_EQ(pool.keptBytes(), 0u);
  pool.StartGame(200);
  pool.Keep(Buffer(150));
  EXPECT_EQ(pool.keptBytes(), 150u);
}

}  // namespace
}  // namespace snapfit
