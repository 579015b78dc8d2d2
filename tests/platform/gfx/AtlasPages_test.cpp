// Atlas pages: cells never overlap, sit at the same place in every layer,
// keep a border repeating their edges, and start a new page at the height
// limit; a cell too large for a page gets one of its own.
#include "platform/gfx/AtlasPages.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "platform/gfx/PageBufferPool.h"

namespace snapfit {
namespace {

// A w x h block whose pixel (x, y) is (x, y, tag, 255).
std::vector<uint8_t> Block(int w, int h, uint8_t tag) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x), uint8_t(y), tag, 255});
  return px;
}

const uint8_t* At(const Texture& t, int x, int y) {
  return t.data() + (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
}

TEST(AtlasPagesTest, CellsKeepTheirPixelsAndBordersInEveryLayer) {
  AtlasPages atlas(2, 64, 64, 1);
  struct Placed {
    AtlasPages::Cell cell;
    uint8_t tag;
  };
  std::vector<Placed> placed;
  const int sizes[][2] = {{10, 8}, {10, 8}, {4, 12}, {10, 3}, {30, 8}, {10, 8}, {4, 12}};
  for (int round = 0; round < 6; ++round) {
    for (const auto& s : sizes) {
      const uint8_t tag = uint8_t(placed.size());
      const AtlasPages::Cell c = atlas.Add(s[0], s[1]);
      ASSERT_GE(c.page, 0);
      atlas.Write(0, c, Block(s[0], s[1], tag).data(), s[0]);
      atlas.Write(1, c, Block(s[0], s[1], uint8_t(tag + 100)).data(), s[0]);
      placed.push_back({c, tag});
    }
  }
  ASSERT_GT(atlas.pageCount(), 1) << "42 cells need more than one 64 x 64 page";
  const auto pictures = atlas.TakeTextures(0, "pictures");
  const auto masks = atlas.TakeTextures(1, "masks");
  ASSERT_EQ(pictures.size(), size_t(atlas.pageCount()));
  std::set<std::tuple<int, int, int>> used;  // page, x, y of every pixel with its border
  for (const Placed& p : placed) {
    const AtlasPages::Cell& c = p.cell;
    const Texture& picture = *pictures[size_t(c.page)];
    const Texture& mask = *masks[size_t(c.page)];
    EXPECT_EQ(picture.width(), 64);
    EXPECT_LE(picture.height(), 64);
    EXPECT_EQ(mask.height(), picture.height());
    for (int y = -1; y <= c.h; ++y) {
      for (int x = -1; x <= c.w; ++x) {
        ASSERT_TRUE(used.insert({c.page, c.x + x, c.y + y}).second)
            << "cell " << int(p.tag) << " overlaps another at " << x << ", " << y;
        // Inside, the block's own pixel; in the border, the nearest edge pixel.
        const int ix = std::clamp(x, 0, c.w - 1), iy = std::clamp(y, 0, c.h - 1);
        const uint8_t* a = At(picture, c.x + x, c.y + y);
        const uint8_t* m = At(mask, c.x + x, c.y + y);
        ASSERT_EQ(a[0], ix);
        ASSERT_EQ(a[1], iy);
        ASSERT_EQ(a[2], p.tag);
        ASSERT_EQ(m[2], uint8_t(p.tag + 100));
      }
    }
  }
}

// Pages made as textures before their writes (the page's cut), from fresh
// memory or from zeroed buffers made ahead (larger than a page, smaller with
// room reserved, or too small to take), end with the bytes of pages written
// first and taken after.
TEST(AtlasPagesTest, PagesMadeBeforeTheirWritesHoldTheSameBytesWhateverTheirMemory) {
  enum Mode { kTakenAfter, kMadeBefore, kMadeFromBuffers, kMadeFromKeptPages };
  auto build = [](Mode mode) {
    AtlasPages atlas(2, 64, 64, 1);
    std::vector<std::pair<AtlasPages::Cell, uint8_t>> cells;
    const int sizes[][2] = {{10, 8}, {4, 12}, {30, 8}, {10, 3}};
    for (int round = 0; round < 8; ++round)
      for (const auto& s : sizes) cells.push_back({atlas.Add(s[0], s[1]), uint8_t(cells.size())});
    auto write = [&] {
      for (const auto& [c, tag] : cells) {
        atlas.Write(0, c, Block(c.w, c.h, tag).data(), c.w);
        atlas.Write(1, c, Block(c.w, c.h, uint8_t(tag + 100)).data(), c.w);
      }
    };
    std::vector<std::shared_ptr<Texture>> pages;
    if (mode == kTakenAfter) {
      write();
      pages = atlas.TakeTextures(0, "pictures");
      for (auto& t : atlas.TakeTextures(1, "masks")) pages.push_back(t);
    } else {
      if (mode == kMadeFromBuffers) {
        std::vector<std::vector<uint8_t>> buffers(4);
        buffers[0].resize(64 * 64 * 4 + 400);
        buffers[1].resize(16);  // too small for any page
        buffers[2].reserve(64 * 64 * 4);
        buffers[2].resize(100);
        buffers[3].resize(64 * 64 * 4);
        atlas.GiveZeroedBuffers(std::move(buffers));
      }
      if (mode == kMadeFromKeptPages) {
        // An earlier atlas's pages, full of its pixels, kept in the pool.
        PageBufferPool::Shared().StartGame(4 * 64 * 64 * 4);
        for (int i = 0; i < 4; ++i) {
          auto old = Texture::FromRgba(64, 64, std::vector<uint8_t>(64 * 64 * 4, 0xC5));
          old->KeepPixelsForReuse();
        }
        EXPECT_EQ(PageBufferPool::Shared().keptBytes(), 4u * 64 * 64 * 4);
      }
      pages = atlas.MakeTextures(0, "pictures");
      for (auto& t : atlas.MakeTextures(1, "masks")) pages.push_back(t);
      write();
      for (auto& t : pages) t->Apply();
    }
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& t : pages)
      bytes.emplace_back(t->appliedData(), t->appliedData() + size_t(t->width()) * t->height() * 4);
    return bytes;
  };
  const auto expected = build(kTakenAfter);
  ASSERT_EQ(expected.size(), 4u) << "two pages a layer";
  EXPECT_EQ(build(kMadeBefore), expected);
  EXPECT_EQ(build(kMadeFromBuffers), expected);
  const uint64_t reused = PageBufferPool::Shared().reused();
  EXPECT_EQ(build(kMadeFromKeptPages), expected) << "kept pages cleared where nothing is written";
  EXPECT_EQ(PageBufferPool::Shared().reused(), reused + 4) << "each page took a kept buffer";
  // The pages' buffers came back when their textures went.
  EXPECT_GT(PageBufferPool::Shared().keptBytes(), 0u);
  PageBufferPool::Shared().Clear();
}

TEST(AtlasPagesTest, ACellLargerThanAPageGetsItsOwnAndEmptyCellsNone) {
  AtlasPages atlas(1, 32, 32, 2);
  EXPECT_EQ(atlas.Add(0, 5).page, -1);
  EXPECT_EQ(atlas.Add(5, 0).page, -1);
  const AtlasPages::Cell small = atlas.Add(8, 8);
  const AtlasPages::Cell large = atlas.Add(40, 10);
  const AtlasPages::Cell after = atlas.Add(8, 8);
  EXPECT_NE(large.page, small.page);
  EXPECT_EQ(atlas.pageWidth(large.page), 44);
  EXPECT_EQ(atlas.pageHeight(large.page), 14);
  EXPECT_EQ(after.page, small.page) << "the open shelf goes on filling";
  EXPECT_EQ(atlas.pageCount(), 2);
}

}  // namespace
}  // namespace snapfit
