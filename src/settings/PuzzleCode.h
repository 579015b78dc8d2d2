#pragma once
// PuzzleCode: a short text that names one puzzle exactly, to give a friend
// the very same pieces: the picture (a bundled one by its id, an own picture
// by its content hash), the grid, the rotation option, the cut style and the
// cut's seed. Plain data and text, no scene.
//
// The text is Crockford base 32 in groups of four ("1B3K-9XQ0-..."): read
// without regard to case, dashes or spaces, O as 0 and I or L as 1. Its bytes:
// version (4 bits), own picture (1), rotation (1), cut style (2); columns;
// rows; the seed (4 bytes, low first); the picture (a bundled picture's id
// hashed to 2 bytes, or an own picture's 8-byte hash); a check of 2 bytes
// (FNV-1a of all before it). A code of another version is refused by its
// first character, before anything else is read.
#include <cstdint>
#include <string>
#include <string_view>

namespace snapfit {

class PuzzleCode final {
 public:
  static constexpr int kVersion = 1;
  // The largest grid side a code names (the count card's limit).
  static constexpr int kMaxSide = 200;

  struct Puzzle {
    bool own = false;          // an own picture, else a bundled one
    uint16_t bundled = 0;      // a bundled picture: BundledIdOf its file's stem
    std::string ownId;         // an own picture: its 16 hex digits (PictureStore)
    int columns = 0, rows = 0;
    bool rotation = false;
    int style = 0;             // CutStyle's number
    uint32_t seed = 0;
    bool operator==(const Puzzle&) const = default;
  };

  // The id of a bundled picture in codes: its file's stem ("citrus-fruits")
  // hashed, so a code outlives a reordered list.
  static uint16_t BundledIdOf(std::string_view stem);

  // The code of `puzzle`; empty when it cannot be coded (a grid side outside
  // 1..kMaxSide, a style outside 0..3, an own id that is not 16 hex digits).
  static std::string Encode(const Puzzle& puzzle);
  // Reads `text`; false with the reason in `why` (one sentence for the
  // player) when it is not a code, is of another version, or is mistyped.
  static bool Decode(std::string_view text, Puzzle& out, std::string& why);

  PuzzleCode() = delete;
};

}  // namespace snapfit
