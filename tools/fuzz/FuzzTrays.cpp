// libFuzzer target: the trays' file reader. Any text either is refused with a
// message or reads as trays that the writer writes and the reader reads back
// as the same trays (of a board of 64 pieces).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/TraySave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapfit;
  constexpr int kPieces = 64;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Trays trays;
  TraySave::Header header;
  std::string error;
  if (!TraySave::Deserialize(text, kPieces, trays, header, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (int i = 0; i < kPieces; ++i) {
    const int t = trays.TrayOf(i);
    if (t >= 0 && std::count(trays.Pieces(t).begin(), trays.Pieces(t).end(), i) != 1) std::abort();
  }
  Trays back;
  TraySave::Header h2;
  if (!TraySave::Deserialize(TraySave::Serialize(trays, header), kPieces, back, h2, error)) {
    // A name with a character XML cannot hold may not come back.
    for (int t = 0; t < Trays::kCount; ++t)
      for (const char c : trays.Name(t))
        if (static_cast<unsigned char>(c) < 0x20) return 0;
    std::abort();
  }
  if (h2.game != header.game || h2.pieces != header.pieces || back.Current() != trays.Current() ||
      back.Open() != trays.Open())
    std::abort();
  for (int t = 0; t < Trays::kCount; ++t)
    if (back.Pieces(t) != trays.Pieces(t) || back.Name(t) != trays.Name(t)) std::abort();
  return 0;
}
