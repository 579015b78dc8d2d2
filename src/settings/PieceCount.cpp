#include "settings/PieceCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace snapfit {

Grid GridForCount(int count, float width, float height, int maxCells) {
  if (!(width > 0) || !(height > 0)) width = height = 1;
  count = std::max(count, 1);
  // The most cells each way that keep a cell at least kMinCellPixels wide.
  maxCells = std::max(maxCells, 1);
  const int maxCols = std::clamp(int(width / float(kMinCellPixels)), 1, maxCells);
  const int maxRows = std::clamp(int(height / float(kMinCellPixels)), 1, maxCells);
  const double aspect = double(width) / double(height);

  // Each column count with the row counts around count / columns (held to
  // what the picture allows). A grid costs how far its cells are from square
  // (|log| of a cell's width over its height) plus twice how far it misses
  // the count, as a fraction of the count: 12 pieces of a square picture are
  // 4 x 3, 24 are 5 x 5, 1,000 of a 16:10 picture 40 x 25.
  Grid best{1, 1};
  double bestCost = 1e300;
  for (int c = 1; c <= maxCols; ++c) {
    const int around = count / c;
    for (int r = around - 1; r <= around + 2; ++r) {
      const int rows = std::clamp(r, 1, maxRows);
      const double cell = aspect * double(rows) / double(c);
      const double cost =
          std::fabs(std::log(cell)) + 2.0 * std::fabs(double(c * rows - count)) / double(count);
      if (cost < bestCost - 1e-12) {
        bestCost = cost;
        best = {c, rows};
      }
    }
  }
  return best;
}

CountGrid GridOfCount(int count, float storedWidth, float storedHeight, float largeWidth,
                      float largeHeight) {
  const Grid stored = GridForCount(count, storedWidth, storedHeight);
  // A larger copy only counts when it has more pixels each way.
  if (!(largeWidth > storedWidth) || !(largeHeight > storedHeight)) return {stored, false};
  // The stored copy's limits bind when twice its pixels (the very same
  // shape: a doubling is exact) would give the count another grid; a count
  // they do not bind keeps its grid whatever the larger copy's rounding.
  if (GridForCount(count, 2 * storedWidth, 2 * storedHeight, kMaxLargeGridCells) == stored)
    return {stored, false};
  return {GridForCount(count, largeWidth, largeHeight, kMaxLargeGridCells), true};
}

int NearestCountIndex(int count) {
  int best = 0;
  for (int i = 1; i < int(kPieceCounts.size()); ++i)
    if (std::abs(kPieceCounts[size_t(i)] - count) < std::abs(kPieceCounts[size_t(best)] - count))
      best = i;
  return best;
}

std::string FormatGrid(const Grid& grid) {
  return std::to_string(grid.columns) + " \xC3\x97 " + std::to_string(grid.rows);
}

std::string FormatCount(int count) {
  // Built from the left, a group separator before every third digit from the right.
  const std::string digits = std::to_string(std::abs(count));
  std::string out = count < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatDuration(int milliseconds) {
  const int total = std::max(milliseconds, 0) / 1000;
  const int h = total / 3600, m = total / 60 % 60, s = total % 60;
  char buf[32];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%d:%02d", m, s);
  }
  return buf;
}

}  // namespace snapfit
