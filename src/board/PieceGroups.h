#pragma once
// PieceGroups: the board's piece groups as a union-find over piece indices,
// so that the size of the biggest group (the progress counter "37 / 96")
// costs nothing per frame. Joins merge two groups; an undo, which can split
// a group, rebuilds from the join flags. Indices are the board's list order:
// row by row from the top, so the piece below k is k + columns.
#include <vector>

#include "board/ListPuzzle.h"

namespace snapfit {

class PieceGroups final {
 public:
  // From the pieces' join flags: a side counts as joined when either piece
  // of the pair says so (a damaged save may hold one half). O(pieces).
  void Rebuild(const std::vector<ListPuzzle>& pieces, int columns);
  // Pieces a and b are now joined.
  void Join(int a, int b);
  // The number of pieces.
  int Count() const { return int(parent_.size()); }
  // Pieces in the biggest group (1 when nothing is joined, 0 without pieces).
  int BiggestSize() const { return biggestSize_; }
  // A piece of the biggest group, -1 without pieces. Among groups of the same
  // size the one that reached it first.
  int BiggestMember() const { return biggestRoot_; }
  // The group of piece k, as a representative index.
  int Find(int k);
  // The groups of more than one piece. Each move can make at most one
  // more of them (the moved group, with all it joins), so a game has made
  // at least this many moves. O(pieces).
  int JoinedGroups() const;

 private:
  std::vector<int> parent_;
  std::vector<int> size_;
  int biggestSize_ = 0;
  int biggestRoot_ = -1;
};

}  // namespace snapfit
