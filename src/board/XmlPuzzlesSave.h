#pragma once
// XmlPuzzlesSave: the saved game's document (difficulty, level and one record
// per piece), and its XML text as "GAME.xml" holds it:
//
//   <UTF-8 byte-order mark><?xml version="1.0" encoding="utf-8"?>
//   <XmlPuzzlesSave xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="...">
//     <compl>easy</compl>
//     <level>0</level>
//     <puzzleSave>
//       <PuzzleSave>
//         <NameObj>Puzzle(Clone)_0_0</NameObj>
//         <i>0</i>
//         <pos> <x/> <y/> <z/> </pos>        (one element per line, as below)
//         <rot> <x/> <y/> <z/> <w/> </rot>
//         <HasPzTop>false</HasPzTop> ... <HasPzRight>false</HasPzRight>
//         <SortLayer>3</SortLayer>
//       </PuzzleSave>
//     </puzzleSave>
//   </XmlPuzzlesSave>
//
// A game of a chosen count has <compl>custom</compl> and, after <level>, its
// grid as <columns> and <rows>; a game of an own picture has, after <level>,
// <picture> with the picture's id. The three difficulties of the bundled
// pictures write neither, so their files keep the form above.
//
// Two spaces of indent per level, lines ended by "\n", no newline after the
// root's end tag, every field written, an empty list as "<puzzleSave />".
// Floats are the shortest decimal text that reads back the same 32-bit value.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/PuzzleSave.h"
#include "settings/Complexity.h"

namespace snapfit {

struct XmlPuzzlesSave {
  // Difficulty and level (picture index) of the saved game. (`compl` itself
  // is a C++ operator token, hence the underscore; the element is <compl>.)
  Complexity compl_ = Complexity::easy;
  int32_t level = 0;
  // The own picture's id; absent for a bundled picture.
  std::optional<std::string> picture;
  // The grid of a chosen count; absent for the difficulties.
  std::optional<int32_t> columns;
  std::optional<int32_t> rows;
  // One record per piece in the board's list order; absent in a fresh
  // document and in a read document that has no <puzzleSave> element.
  std::optional<std::vector<PuzzleSave>> puzzleSave;
};

// The document's text, byte for byte as above, in `out`. A position or
// rotation that is not a finite number (NaN, infinity) has no form the reader
// accepts: the text is not made, `out` is left empty, `error` names the piece
// and the value, and the result is false, so the caller keeps the file it has.
bool SerializeXmlPuzzlesSave(const XmlPuzzlesSave& doc, std::string& out, std::string& error);
// The same text in parts, for a save spread over frames: each call of the
// function returned writes up to `records` more piece records into `out` and
// returns false while records are left; the call that writes the last ones
// ends the text and returns true, `out` and `error` then as
// SerializeXmlPuzzlesSave leaves them (`out` empty and `error` set for a
// value that is not a finite number). `doc` and `out` must outlive the calls.
std::function<bool(size_t records, std::string& error)> SerializeXmlPuzzlesSaveInParts(
    const XmlPuzzlesSave& doc, std::string& out);

// Reads a document written as above; any whitespace between elements, the
// byte-order mark or its absence, and the namespace declarations are accepted,
// elements of a record may come in any order, unknown elements are ignored and
// missing ones keep their defaults. A text that is not well-formed XML, whose
// root is not <XmlPuzzlesSave>, or that holds a value that does not fit its
// field (an integer beyond 32 bits, a float beyond the 32-bit range or not
// finite, an unknown difficulty name (none, easy, normal, heavy or custom), a bool other than true/false/1/0) is
// refused: returns false and describes the failure in `error`.
// Elements nested deeper than kMaxSaveDepth below the root, which no writer
// makes, are ignored as unknown ones are; `ignored` (when given) then says so
// ("elements nested 200000 deep ..."), else it is left empty.
inline constexpr int kMaxSaveDepth = 4;
bool DeserializeXmlPuzzlesSave(std::string_view text, XmlPuzzlesSave& out, std::string& error,
                               std::string* ignored = nullptr);

}  // namespace snapfit
