#pragma once
// BoardSave: the board's two files in the data folder and what goes with them.
// - "GAME.xml": the board's document, built from the pieces as they stand
//   (InitSave), handed to the background writer and applied back onto a
//   fresh cut (InitLoad). Three documents are filled again and again, so a
//   10,000-piece game does not make its records afresh at every move.
// - The outcome of every write, taken in on a later frame: the values that
//   go beside the file into the preference store (the cut's seed, the
//   previous order, the clock, the moves), or the logged failure, which
//   clears the resume flag when the file may be damaged.
// - "UNDO.xml": the undo history's last moves, written after the saved game
//   it pairs with and read back only beside that very text;
// - the sorting trays' file (TraySave), paired with it the same way.
// All on the main thread; the texts are built on the writer's thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/TraySave.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/core/Math.h"
#include "platform/storage/BackgroundWriter.h"

namespace snapfit {

class MoveHistory;
class Puzzle_Field;
class Settings;

class BoardSave final {
 public:
  // The saved game's path: the data folder's "GAME.xml".
  static std::string SavePath();
  // The undo history's path: the data folder's "UNDO.xml".
  static std::string UndoPath();

  // ---- GAME.xml ----

  // Takes the board's state now and hands its text to the writer; sets the
  // resume flag. Without settings nothing is saved ("SaveGAME - ...").
  void Write(const Puzzle_Field& board, Settings* settings);
  // The same save spread over calls (a stepped load's set-up save): the
  // state is taken now; each call of the function returned builds about
  // `seconds` of the text and returns false, and the call after the text is
  // whole hands it to the writer as Write does and returns true. A Write or
  // a WriteInParts in between (a newer save) ends it with nothing written.
  std::function<bool(double seconds)> WriteInParts(const Puzzle_Field& board, Settings* settings);
  // What a restored document gave the board.
  struct Restored {
    // A document of this game was applied (its clock and moves go on).
    bool game = false;
    // The previous order kept beside the file, once every record applied.
    std::optional<int32_t> oldSort;
  };
  // Reads "GAME.xml" and applies it to the fresh cut; a failure is logged as
  // "LoadGAME - ..." and leaves what was applied before it.
  Restored Read(const Puzzle_Field& board, Settings* settings);
  // Takes in the outcome of the writes finished since the last call. The
  // history is written after each saved game unless `moveEnding` (the move
  // about to end writes it with its record).
  void Collect(Settings* settings, const MoveHistory& history, int pieces, bool moveEnding);
  // Waits until every write asked for so far is done, then collects.
  void Finish(Settings* settings, const MoveHistory& history, int pieces, bool moveEnding);

  // The board's document as it is now, in `doc`; the records already there
  // are overwritten, so a document of the last save gives its memory (and
  // its pieces' names) to the next.
  void InitSave(XmlPuzzlesSave& doc, const Puzzle_Field& board, Settings& settings) const;
  // Applies a document of this difficulty and level; false with `failure`
  // when a record cannot be applied (the ones before it stay applied).
  bool InitLoad(const XmlPuzzlesSave& s, const Puzzle_Field& board, Settings& settings,
                Restored& out, std::string& failure) const;

  // ---- UNDO.xml ----

  // Reads "UNDO.xml" into `history` for a game just restored from "GAME.xml";
  // a file of another game or a damaged one is logged and left. `boardAt`:
  // the board's world position now.
  void ReadUndo(MoveHistory& history, int pieces, Settings* settings, Vec3 boardAt) const;
  // Writes "UNDO.xml" when the history or the saved game changed since it was
  // last written.
  void WriteUndo(const MoveHistory& history, int pieces, Settings* settings);

  // ---- The trays' file ----

  // The trays written beside every saved game from now on (the board's own).
  void BindTrays(const Trays* trays) { trays_ = trays; }
  // Reads the trays' file into `trays` for a game just restored; true when taken.
  bool ReadTrays(Trays& trays, int pieces, Settings* settings);
  // Writes it when the trays or the saved game changed since it was last written.
  void WriteTrays(int pieces, Settings* settings);

 private:
  // A saved game handed to the writer, with what goes into the preference
  // store once it is on disk (the state when it was taken).
  struct PendingSave {
    std::shared_ptr<const BackgroundWriter::Ticket> ticket;
    std::shared_ptr<uint64_t> checksum;  // of the text, set where it is built
    int32_t cutSeed = 0;
    int32_t cutStyle = 0;  // CutStyle's number
    int32_t challenge = 0;  // the challenge options' bits
    int32_t oldSort = -1;
    int32_t milliseconds = 0;
    int32_t moves = 0;
    float viewSize = 0;  // the camera's, 0 without one
    Vec3 boardAt{};
  };
  // The state beside a save taken now.
  PendingSave StateOf(const Puzzle_Field& board) const;
  // Hands a save's text to the writer and sets the resume flag.
  void Send(PendingSave save, Settings& settings, BackgroundWriter::Build build);
  std::vector<PendingSave> pendingSaves_;
  uint64_t writes_ = 0;  // saves handed to the writer or begun (WriteInParts's check)
  // One document the writer may be building, one waiting (given up when a
  // newer save comes), one to fill.
  std::array<std::shared_ptr<XmlPuzzlesSave>, 3> saveDocs_;
  // The median's scratch lists of positions, kept for the same reason.
  mutable std::vector<float> saveXs_, saveYs_;
  std::vector<std::shared_ptr<const BackgroundWriter::Ticket>> pendingUndo_;
  // The saved game last written: its text's checksum and the board's place then.
  uint64_t gameChecksum_ = 0;
  Vec3 gameBoardAt_{};
  // What "UNDO.xml" holds: the checksum and history version it was written with.
  uint64_t undoWrittenFor_ = 0;
  uint64_t undoWrittenVersion_ = ~uint64_t(0);
  // The saved game restored at set-up, by checksum; 0 when none was.
  uint64_t restoredChecksum_ = 0;
  const Trays* trays_ = nullptr;
  TraySave traySave_;
};

}  // namespace snapfit
