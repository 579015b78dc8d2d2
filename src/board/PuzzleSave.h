#pragma once
// PuzzleSave: the saved-game record of one piece.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace snapfit {

struct PuzzleSave {
  // Name of the piece's scene object ("...(Clone)_row_column").
  std::string NameObj;
  // Index of the piece in the board's piece list.
  int32_t i = 0;
  // World position and world rotation of the piece.
  Vec3 pos{0, 0, 0};
  Quat rot{0, 0, 0, 0};
  // Join flags.
  bool HasPzTop = false;
  bool HasPzBottom = false;
  bool HasPzLeft = false;
  bool HasPzRight = false;
  // Sorting order of the piece's body renderer.
  int32_t SortLayer = 0;
};

}  // namespace snapfit
