#pragma once
// TraySave: the sorting trays' own file, "TRAYS.xml" beside "GAME.xml". It is
// paired with the saved game as "UNDO.xml" is: written after the saved game
// whose text's checksum it carries, and read back only beside that very text,
// so "GAME.xml" keeps its form (a tray piece keeps its place there too).
// Nothing is written for a game whose trays were never used. A file that is
// damaged or belongs to another game is logged and left: every piece then
// lies on the table where the saved game put it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/Trays.h"
#include "platform/storage/BackgroundWriter.h"

namespace snapfit {

class Settings;

class TraySave final {
 public:
  // The file's name in the data folder, and its path there.
  static constexpr const char* kFileName = "TRAYS.xml";
  static std::string Path();

  // Which game the file belongs to.
  struct Header {
    int32_t complexity = 0;  // the difficulty's stored value
    int32_t level = 0;
    int32_t pieces = 0;
    uint64_t game = 0;  // checksum of the saved game's text written with it
  };
  // The file's text for `trays`.
  static std::string Serialize(const Trays& trays, const Header& header);
  // Reads a text written by Serialize into `trays` (reset to `pieceCount`
  // pieces first). False, with what is wrong in `error`, when the text is not
  // such a file or names a piece twice or out of range; `trays` is then left
  // as it was.
  static bool Deserialize(std::string_view text, int pieceCount, Trays& trays, Header& header,
                          std::string& error);

  // For a game just restored from the saved game of checksum `restored`:
  // reads the file into `trays`. A missing file says nothing; a damaged or
  // foreign one is logged. True when trays were taken from it.
  bool Read(Trays& trays, int pieces, Settings* settings, uint64_t restored);
  // Hands the file to the writer when the trays were used and they or the
  // saved game (checksum `game`) changed since it was last written.
  void Write(const Trays& trays, int pieces, Settings* settings, uint64_t game);
  // Takes in the outcome of finished writes (a failure is logged and the
  // file written again at the next chance).
  void Collect();
  bool Busy() const { return !pending_.empty(); }

 private:
  std::vector<std::shared_ptr<const BackgroundWriter::Ticket>> pending_;
  uint64_t writtenFor_ = 0;
  uint64_t writtenVersion_ = ~uint64_t(0);
};

}  // namespace snapfit
