#pragma once
// MoveHistory: the undo history of a game. The board takes a snapshot of
// every piece (position local to the board, rotation, join flags) when a move
// begins, and compares when it has ended: what changed becomes one record of
// the move, holding what those pieces were before it. Undo puts the last
// record back and drops it, step by step to the start of the game.
//
// A record keeps each changed piece's earlier state, except that a group
// which only slid (a dragged group, or one laid out on a newly joined
// neighbour's grid) is kept as one shift: "the group of piece i moves back by
// d". That keeps records small when a piece joins a group of thousands. Draw
// orders are not part of the history: an undone piece stays drawn where it is
// in the stack.
//
// The history also reads and writes its own file (the board names it and
// decides when); only the last kFileMoves records go to the file.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "board/ListPuzzle.h"
#include "board/Trays.h"
#include "platform/core/Math.h"

namespace snapfit {

class MoveHistory final {
 public:
  // Records kept in the file; the memory keeps every record of the game.
  static constexpr size_t kFileMoves = 50;

  // One piece's state as the history sees it. `joins`: bit 0 top, 1 bottom,
  // 2 left, 3 right.
  struct PieceState {
    Vec3 position;  // local to the board
    Quat rotation;
    uint8_t joins = 0;
    bool operator==(const PieceState&) const = default;
  };
  struct Record {
    struct Piece {
      int32_t i = 0;
      PieceState before;
    };
    struct Shift {
      int32_t i = 0;  // a member of the group, as joined before the move
      Vec3 delta;     // before minus after, for every member without a Piece entry
    };
    std::vector<Piece> pieces;
    std::vector<Shift> shifts;
    // The move's changes of the sorting trays, as undo takes them back.
    Trays::Steps trays;
    bool Empty() const { return pieces.empty() && shifts.empty() && trays.empty(); }
  };
  // What the file says besides the records: which game it belongs to.
  struct FileHeader {
    int32_t complexity = 0;  // the difficulty's stored value
    int32_t level = 0;
    int32_t pieces = 0;
    // Checksum of the saved game's text written together with this file.
    uint64_t game = 0;
    // The board's world position when the file was written: stored
    // positions are local to the board, and a resumed board starts at the
    // origin with its pieces at their saved world positions.
    Vec3 board;
  };

  // A move begins: remembers every piece's state (replacing an unfinished
  // snapshot).
  void Begin(const std::vector<ListPuzzle>& pieces);
  bool Pending() const { return pending_; }
  // Piece i's state when the move under way began; null without one.
  const PieceState* Before(int i) const {
    return pending_ && i >= 0 && size_t(i) < snapshot_.size() ? &snapshot_[size_t(i)] : nullptr;
  }
  void Cancel() { pending_ = false; }
  // The move under way changed the trays so: the steps go into its record,
  // which is made even when no piece moved.
  void NoteTrays(Trays::Steps steps);
  // The move has ended: records what changed since Begin. `cell` is a
  // piece's body size (world units), for the slack of a shift. Returns true
  // when a record was made; `joined` gets every pair of pieces joined by the
  // move.
  bool End(const std::vector<ListPuzzle>& pieces, int columns, Vec2 cell,
           std::vector<std::pair<int, int>>* joined);
  // Adds a record made elsewhere (the board's gathering aids); empty ones are dropped.
  void Push(Record record);

  bool CanUndo() const { return !records_.empty(); }
  size_t size() const { return records_.size(); }
  const std::deque<Record>& records() const { return records_; }
  // Puts the last record back onto the pieces (positions, rotations, join
  // flags; body rectangles refreshed) and drops it; `trays` gets its changes
  // of the trays, for Trays::Revert. False when there is none.
  bool Undo(const std::vector<ListPuzzle>& pieces, int columns, Trays::Steps* trays = nullptr);
  void Clear();
  // Grows by one whenever the records change (the board saves when it differs).
  uint64_t version() const { return version_; }

  // The file's text: the header and the last kFileMoves records.
  std::string Serialize(const FileHeader& header) const;
  // Reads a file written by Serialize. False, with what is wrong in `error`,
  // when the text is not such a file or holds a value that cannot be applied
  // to a board of `pieceCount` pieces; nothing is kept then. Stored positions
  // are moved by `offset` (the header's board position as the caller wants it
  // applied).
  bool Deserialize(std::string_view text, int pieceCount, FileHeader& header, std::string& error);
  // Moves every stored position (not the shifts) by `offset`.
  void Translate(Vec3 offset);

  // The state of one piece now.
  static PieceState StateOf(const ListPuzzle& piece);
  // Puts a state onto a piece and refreshes its body rectangle.
  static void Apply(const ListPuzzle& piece, const PieceState& state);

 private:
  std::vector<PieceState> snapshot_;
  bool pending_ = false;
  Trays::Steps pendingTrays_;
  std::deque<Record> records_;
  uint64_t version_ = 0;
};

// 64-bit FNV-1a of a text: pairs the history's file with the saved game.
uint64_t TextChecksum(std::string_view text);

}  // namespace snapfit
