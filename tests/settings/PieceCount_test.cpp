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

TEST(PieceCountTest, EveryOfferedCountOnCommonShapesStaysNearTheCount) {
  for (float aspect : {1.0f, 4.0f / 3, 3.0f / 4, 16.0f / 9, 9.0f / 16}) {
    const float w = aspect >= 1 ? 2048 : 2048 * aspect, h = aspect >= 1 ? 2048 / aspect : 2048;
    for (int count : kPieceCounts) {
      const Grid g = GridForCount(count, w, h);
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
