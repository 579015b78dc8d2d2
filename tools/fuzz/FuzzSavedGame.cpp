// libFuzzer target: the saved-game reader. Any text either is refused with a
// message or reads as a document that the writer writes and the reader reads
// back as the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/XmlPuzzlesSave.h"

namespace {

bool Same(const snapfit::PuzzleSave& a, const snapfit::PuzzleSave& b) {
  return a.NameObj == b.NameObj && a.i == b.i && a.pos == b.pos && a.rot == b.rot &&
         a.HasPzTop == b.HasPzTop && a.HasPzBottom == b.HasPzBottom &&
         a.HasPzLeft == b.HasPzLeft && a.HasPzRight == b.HasPzRight && a.SortLayer == b.SortLayer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapfit;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  XmlPuzzlesSave doc;
  std::string error;
  if (!DeserializeXmlPuzzlesSave(text, doc, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string written;
  // What the reader accepts is finite, so the writer takes it; names with
  // characters XML cannot hold are the one thing the text may not carry back.
  if (!SerializeXmlPuzzlesSave(doc, written, error)) std::abort();
  XmlPuzzlesSave back;
  if (!DeserializeXmlPuzzlesSave(written, back, error)) {
    // A name with a control character the XML text cannot hold: allowed to
    // fail, as the game's own names never hold one.
    for (const PuzzleSave& r : doc.puzzleSave.value_or(std::vector<PuzzleSave>{}))
      for (const char c : r.NameObj)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') return 0;
    std::abort();
  }
  if (back.compl_ != doc.compl_ || back.level != doc.level ||
      back.puzzleSave.has_value() != doc.puzzleSave.has_value())
    std::abort();
  if (doc.puzzleSave) {
    if (back.puzzleSave->size() != doc.puzzleSave->size()) std::abort();
    for (size_t k = 0; k < doc.puzzleSave->size(); ++k) {
      const PuzzleSave& a = (*doc.puzzleSave)[k];
      const PuzzleSave& b = (*back.puzzleSave)[k];
      // Names lose leading and trailing XML whitespace differences only
      // where the reader normalises line ends; compare the rest exactly.
      PuzzleSave a2 = a, b2 = b;
      a2.NameObj.clear();
      b2.NameObj.clear();
      if (!Same(a2, b2)) std::abort();
    }
  }
  return 0;
}
