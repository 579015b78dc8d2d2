#include "settings/PieceCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace snapfit {

Grid GridForCount(int count, float width, float height) {
  if (!(width > 0) || !(height > 0)) width = height = 1;
  count = std::max(count, 1);
  // The most cells each way that keep a cell at least kMinCellPixels wide.
  const int maxCols =
      std::clamp(int(width / float(kMinCellPixels)), 1, kMaxGridCells);
  const int maxRows =
      std::clamp(int(height / float(kMinCellPixels)), 1, kMaxGridCells);
  const double aspect = double(width) / double(height);

  // Every column count; for each, the row counts around count / columns. A
  // cell's shape is (width / columns) : (height / rows); its distance from
  // square is |log| of that ratio.
  struct Candidate {
    Grid grid;
    double squareness;  // 0 for square cells
    int miss;           // |pieces - count|
  };
  std::vector<Candidate> candidates;
  for (int c = 1; c <= maxCols; ++c) {
    const int around = std::max(1, int(std::lround(double(count) / c)));
    for (int r : {around - 1, around, around + 1}) {
      if (r < 1 || r > maxRows) continue;
      const double cell = aspect * double(r) / double(c);
      candidates.push_back({{c, r}, std::fabs(std::log(cell)), std::abs(c * r - count)});
    }
  }
  if (candidates.empty()) return {std::min(maxCols, 1), std::min(maxRows, 1)};
  // Of the grids nearest the count (within 3% of it, or the nearest there
  // is), the one with the squarest cells.
  int bestMiss = candidates.front().miss;
  for (const Candidate& k : candidates) bestMiss = std::min(bestMiss, k.miss);
  const int allowed = std::max(bestMiss, int(double(count) * 0.03));
  const Candidate* best = nullptr;
  for (const Candidate& k : candidates) {
    if (k.miss > allowed) continue;
    if (!best || k.squareness < best->squareness - 1e-9 ||
        (std::fabs(k.squareness - best->squareness) <= 1e-9 && k.miss < best->miss))
      best = &k;
  }
  return best->grid;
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
