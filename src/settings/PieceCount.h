#pragma once
// Puzzles of a chosen size: the counts the count card steps through, and the
// grid that cuts a picture into about that many pieces with cells as near to
// square as the picture's shape allows ("40 × 25" for 1,000 pieces of a
// 16:10 picture).
#include <array>
#include <string>

#include "content/ContentList.h"

namespace snapfit {

struct Grid {
  int columns = 0;
  int rows = 0;
  int pieces() const { return columns * rows; }
  bool operator==(const Grid&) const = default;
};

// The counts offered, smallest first; steps a thumb can hit.
inline constexpr std::array<int, 13> kPieceCounts{12,   24,   48,   100,   150,   300,  500,
                                                  1000, 2000, 5000, 10000, 20000, 50000};
// The count the card shows before the player has chosen one.
inline constexpr int kDefaultPieceCount = 100;
// The same limits as the bundled grid sizes: cells of at least
// kMinCellPixels picture pixels each way, at most kMaxGridCells a side.
inline constexpr int kMinCellPixels = ContentList::kMinCellPixels;
inline constexpr int kMaxGridCells = ContentList::kMaxGridCells;
// An own picture may keep a larger copy (up to 4096 pixels on its long side)
// for the counts its stored copy is too small for: there only the cells'
// kMinCellPixels limit a side (512 cells of a 4096-pixel side).
inline constexpr int kMaxLargeGridCells = 512;

// The grid for about `count` pieces of a width x height picture: the column
// and row counts that best balance cells near to square against a piece count
// near to `count`; each side at least 1 and at most kMaxGridCells, cells at
// least kMinCellPixels each way, so a picture too small for the count gets
// the finest grid it allows. A picture without a size counts as square.
// `maxCells` replaces kMaxGridCells for a picture's larger copy.
Grid GridForCount(int count, float width, float height, int maxCells = kMaxGridCells);

// The grid of `count` pieces for a picture whose stored copy is `stored`
// pixels and whose larger copy (none: zero) is `large`: the stored copy's
// grid, unless its limits bind (the larger copy gives the count another
// grid), then the larger copy's grid on it. 50,000 pieces of a 4:3 picture
// need a 4096-pixel copy (258 x 194); 20,000 are cut from 2048 pixels
// (163 x 123) as every smaller count is, so those games stay as they were.
struct CountGrid {
  Grid grid;
  bool large = false;  // cut from the larger copy
  bool operator==(const CountGrid&) const = default;
};
CountGrid GridOfCount(int count, float storedWidth, float storedHeight, float largeWidth,
                      float largeHeight);

// The position of `count` in kPieceCounts, or of the nearest count when it is
// not one of them.
int NearestCountIndex(int count);

// "40 × 25".
std::string FormatGrid(const Grid& grid);
// "1,000": thousands grouped, as the count card shows them.
std::string FormatCount(int count);
// "4:07" below an hour, "1:02:09" from an hour on; from milliseconds, cut to
// whole seconds.
std::string FormatDuration(int milliseconds);

}  // namespace snapfit
