/*
 * Rebuild starts with each piece alone and passes the flagged neighbour pairs to Join, which hangs
 * one root under another and keeps the biggest group current. Only a root's entry in size_ stays
 * up to date, so sizes are read at roots.
 */
#include "board/PieceGroups.h"

#include <numeric>
#include <utility>

#include "pieces/Puzzle_obj.h"

namespace snapfit {

void PieceGroups::Rebuild(const std::vector<ListPuzzle>& pieces, int columns) {
  const int n = int(pieces.size());
  parent_.resize(size_t(n));
  std::iota(parent_.begin(), parent_.end(), 0);
  size_.assign(size_t(n), 1);
  biggestSize_ = n > 0 ? 1 : 0;
  biggestRoot_ = n > 0 ? 0 : -1;
  // The pieces stay single here, as the modulo below would divide by zero.
  if (columns <= 0) return;
  for (int k = 0; k < n; ++k) {
    const Puzzle_obj* p = pieces[size_t(k)].po.get();
    if (!p) continue;
    // With 3 columns, piece 2 ends its row, so piece 3 is not its right neighbour.
    const bool lastInRow = (k % columns) == columns - 1;
    if (!lastInRow && k + 1 < n) {
      const Puzzle_obj* right = pieces[size_t(k + 1)].po.get();
      if (p->GetPzRight() || (right && right->GetPzLeft())) Join(k, k + 1);
    }
    if (k + columns < n) {
      const Puzzle_obj* below = pieces[size_t(k + columns)].po.get();
      if (p->GetPzBottom() || (below && below->GetPzTop())) Join(k, k + columns);
    }
  }
}

int PieceGroups::Find(int k) {
  // Path halving: every visited piece skips to its grandparent.
  while (parent_[size_t(k)] != k) {
    parent_[size_t(k)] = parent_[size_t(parent_[size_t(k)])];
    k = parent_[size_t(k)];
  }
  return k;
}

int PieceGroups::JoinedGroups() const {
  int n = 0;
  for (size_t k = 0; k < parent_.size(); ++k)
    if (parent_[k] == int(k) && size_[k] > 1) ++n;
  return n;
}

void PieceGroups::Join(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  int ra = Find(a), rb = Find(b);
  if (ra == rb) return;
  // The larger tree keeps its root, so Find's paths stay short: sizes 2 and 5 give 7 under the 5's
  // root.
  if (size_[size_t(ra)] < size_[size_t(rb)]) std::swap(ra, rb);
  parent_[size_t(rb)] = ra;
  size_[size_t(ra)] += size_[size_t(rb)];
  if (size_[size_t(ra)] > biggestSize_ ||
      (biggestRoot_ == rb && size_[size_t(ra)] >= biggestSize_)) {
    biggestSize_ = size_[size_t(ra)];
    biggestRoot_ = ra;
  } else if (biggestRoot_ == rb) {
    biggestRoot_ = ra;
  }
}

}  // namespace snapfit
