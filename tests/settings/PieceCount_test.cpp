// The count card's arithmetic: the grid a count gives a picture's shape, the
// nearest offered count, and the texts the menus show.
#include "settings/PieceCount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace snapfit {
namespace {

struct GridCase {
  const char* name;
  int count;
  float width, height;
  Grid want;
};

class GridForCountTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridForCountTest, NearSquareCellsForThePicturesShape) {
  const GridCase& c = GetParam();
  const Grid g = GridForCount(c.count, c.width, c.height);
  EXPECT_EQ(g.columns, c.want.columns);
  EXPECT_EQ(g.rows, c.want.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridForCountTest,
    ::testing::Values(
        GridCase{"Thousand_16to10", 1000, 1600, 1000, {40, 25}},
        GridCase{"Twelve_4to3", 12, 256, 192, {4, 3}},
        GridCase{"Twelve_3to4", 12, 192, 256, {3, 4}},
        GridCase{"FiveHundred_4to3", 500, 2048, 1536, {26, 19}},
        GridCase{"TenThousand_4to3", 10000, 2048, 1536, {115, 87}},
        GridCase{"TwentyFour_Square", 24, 1000, 1000, {5, 5}},
        GridCase{"HundredFifty_Square", 150, 1000, 1000, {12, 12}},
        GridCase{"Hundred_Square", 100, 1000, 1000, {10, 10}},
        // Few pieces: the count first, the cells as square as it allows.
        GridCase{"Panorama", 48, 2048, 512, {12, 4}},
        // Cells of at least 8 pixels: a 160 x 120 picture has room for 20 x 15.
        GridCase{"SmallPictureCapsTheGrid", 10000, 160, 120, {20, 15}},
        // At most 200 cells a side, whatever the shape.
        GridCase{"LongStripCapsAtTwoHundred", 2000, 2048, 8, {200, 1}},
        GridCase{"NoSizeCountsAsSquare", 100, 0, 0, {1, 1}}),
    [](const ::testing::TestParamInfo<GridCase>& p) { return std::string(p.param.name); });

// Which copy of an own picture a count is cut from: the stored one (2048
// pixels on the long side) while its limits (200 a side, cells of 8 pixels)
// do not bind the count's grid, else the larger copy (up to 4096 pixels,
// 512 a side); without a larger copy, the finest grid the stored one allows.
struct CopyCase {
  const char* name;
  int count;
  float storedWidth, storedHeight, largeWidth, largeHeight;
  Grid want;
  bool large;
};

class GridOfCountTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(GridOfCountTest, TheStoredCopyUnlessItsLimitsBind) {
  const CopyCase& c = GetParam();
  const CountGrid g = GridOfCount(c.count, c.storedWidth, c.storedHeight, c.largeWidth,
                                  c.largeHeight);
  EXPECT_EQ(g.grid, c.want) << g.grid.columns << " x " << g.grid.rows;
  EXPECT_EQ(g.large, c.large);
  // Whichever copy: cells of at least 8 pixels of it.
  const float w = g.large ? c.largeWidth : c.storedWidth, h = g.large ? c.largeHeight : c.storedHeight;
  EXPECT_GE(w / float(g.grid.columns), kMinCellPixels);
  EXPECT_GE(h / float(g.grid.rows), kMinCellPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridOfCountTest,
    ::testing::Values(
        // Counts the stored copy serves: the grids of before, larger copy or not.
        CopyCase{"TenThousand_4to3_Stored", 10000, 2048, 1536, 4096, 3072, {115, 87}, false},
        CopyCase{"TwentyThousand_4to3_Stored", 20000, 2048, 1536, 4096, 3072, {164, 122}, false},
        CopyCase{"TwentyThousand_16to9_Stored", 20000, 2048, 1152, 4096, 2304, {189, 106}, false},
        CopyCase{"TwentyThousand_2to1_AtTwoHundred", 20000, 2048, 1024, 4096, 2048, {200, 100},
                 false},
        CopyCase{"Hundred_NoLargeCopy", 100, 2048, 1536, 0, 0, {11, 9}, false},
        // The largest count needs the larger copy.
        CopyCase{"FiftyThousand_4to3_Large", 50000, 2048, 1536, 4096, 3072, {258, 194}, true},
        CopyCase{"FiftyThousand_16to9_Large", 50000, 2048, 1152, 4096, 2304, {298, 168}, true},
        CopyCase{"FiftyThousand_9to16_Large", 50000, 1152, 2048, 2304, 4096, {168, 298}, true},
        CopyCase{"FiftyThousand_3to2_Large", 50000, 2048, 1365, 4096, 2731, {273, 183}, true},
        // 51,300 pieces: a 4096 x 2587 copy cut 285 x 180.
        CopyCase{"LargestSold_Large", 51300, 2048, 1294, 4096, 2587, {285, 180}, true},
        // A larger copy of 3000 pixels (the picture had no more).
        CopyCase{"FiftyThousand_3000px_Large", 50000, 2048, 1536, 3000, 2250, {258, 194}, true},
        // A panorama's 200 a side bind at 10,000 too.
        CopyCase{"Panorama_TenThousand_Large", 10000, 2048, 256, 4096, 512, {285, 35}, true},
        // No larger copy (a picture of 2048 pixels or less, or one added
        // before there were larger copies): as far as the stored copy goes.
        CopyCase{"FiftyThousand_NoLargeCopy", 50000, 2048, 1536, 0, 0, {200, 192}, false},
        CopyCase{"FiftyThousand_SmallPicture", 50000, 640, 480, 0, 0, {80, 60}, false},
        // A "larger" copy no larger than the stored one is none.
        CopyCase{"FiftyThousand_CopyNotLarger", 50000, 2048, 1536, 2048, 1536, {200, 192},
                 false}),
    [](const ::testing::TestParamInfo<CopyCase>& p) { return std::string(p.param.name); });

TEST(PieceCountTest, EveryOfferedCountOnCommonShapesStaysNearTheCount) {
  for (float aspect : {1.0f, 4.0f / 3, 3.0f / 4, 16.0f / 9, 9.0f / 16}) {
    const float sw = aspect >= 1 ? 2048 : 2048 * aspect, sh = aspect >= 1 ? 2048 / aspect : 2048;
    for (int count : kPieceCounts) {
      // An own picture of 4096 pixels: its larger copy where the count needs it.
      const CountGrid pick = GridOfCount(count, sw, sh, 2 * sw, 2 * sh);
      const Grid g = pick.grid;
      const float w = pick.large ? 2 * sw : sw, h = pick.large ? 2 * sh : sh;
      EXPECT_NEAR(g.pieces(), count, std::max(3.0, count * 0.06)) << count << " at " << aspect;
      // A small count has few grids to choose from (12 pieces of a square
      // picture are 4 x 3); from 100 pieces on, cells are within 15% of square.
      const double cell = (w / g.columns) / (h / g.rows);
      EXPECT_LT(std::fabs(std::log(cell)), count < 100 ? std::log(1.5) : std::log(1.15))
          << count << " at " << aspect << ": cells " << w / g.columns << " x " << h / g.rows;
      EXPECT_GE(w / g.columns, kMinCellPixels);
      EXPECT_GE(h / g.rows, kMinCellPixels);
    }
  }
}

TEST(PieceCountTest, NearestCountAndTexts) {
  EXPECT_EQ(NearestCountIndex(12), 0);
  EXPECT_EQ(NearestCountIndex(500), 6);
  EXPECT_EQ(NearestCountIndex(510), 6);
  EXPECT_EQ(NearestCountIndex(-5), 0);
  EXPECT_EQ(NearestCountIndex(99999), int(kPieceCounts.size()) - 1);
  EXPECT_EQ(kPieceCounts.back(), 50000);
  EXPECT_EQ(NearestCountIndex(40000), int(kPieceCounts.size()) - 1);
  EXPECT_EQ(kPieceCounts[size_t(NearestCountIndex(14000))], 10000);
  EXPECT_EQ(FormatCount(50000), "50,000");

  EXPECT_EQ(FormatGrid({40, 25}), "40 \xC3\x97 25");
  EXPECT_EQ(FormatCount(12), "12");
  EXPECT_EQ(FormatCount(1000), "1,000");
  EXPECT_EQ(FormatCount(10000), "10,000");
  EXPECT_EQ(FormatCount(1234567), "1,234,567");
  EXPECT_EQ(FormatDuration(0), "0:00");
  EXPECT_EQ(FormatDuration(247999), "4:07");
  EXPECT_EQ(FormatDuration(3729000), "1:02:09");
  EXPECT_EQ(FormatDuration(-5), "0:00");
}

}  // namespace
}  // namespace snapfit
