#pragma once
// The difficulty, stored as a 32-bit integer. Its value indexes the settings'
// list of grid sizes (`Settings::SizeFieldComplexity`), except `custom`: a
// count of pieces the player chose on the count card ("Pieces"), cut into a
// grid for the picture's shape (settings/PieceCount.h). It is negative so that
// it never collides with a grid size the content may add, and far from -1 so
// that a stray value just below "none" is not taken for it.
#include <cstdint>

namespace snapfit {

enum class Complexity : int32_t { custom = -10, none = -1, easy = 0, normal = 1, heavy = 2 };

}  // namespace snapfit
