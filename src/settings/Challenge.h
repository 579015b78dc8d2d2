#pragma once
// The challenge options a game may be played with, as bits: no preview of
// the picture, no help laying out the edges. Chosen with the difficulty,
// kept with the saved game, marked on the end card; the bests of a game
// with them are kept apart from the plain ones ("_c<bits>" on the keys).
#include <string>

namespace snapfit::challenge {

inline constexpr int kNoPreview = 1;
inline constexpr int kNoEdges = 2;
inline constexpr int kAll = kNoPreview | kNoEdges;

// "No preview · No edges help" for both; "" for none.
inline std::string Marks(int bits) {
  std::string out;
  if (bits & kNoPreview) out = "No preview";
  if (bits & kNoEdges) out += std::string(out.empty() ? "" : " \xC2\xB7 ") + "No edges help";
  return out;
}

}  // namespace snapfit::challenge
