#pragma once
// The difficulty, stored as a 32-bit integer. Its value indexes the settings'
// list of grid sizes (`Settings::SizeFieldComplexity`).
#include <cstdint>

namespace snapfit {

enum class Complexity : int32_t { none = -1, easy = 0, normal = 1, heavy = 2 };

}  // namespace snapfit
