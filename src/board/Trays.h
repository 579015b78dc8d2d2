#pragma once
// Trays: the sorting trays of a game. Up to kCount trays, each an ordered
// list of pieces (indices into the board's list) with a colour of its own and
// an optional short name; which tray the strip shows, and whether the strip
// is open. A piece lies in at most one tray. The model moves no piece: the
// board hides a piece put into a tray and shows it again when it comes out.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace snapfit {

class Trays final {
 public:
  static constexpr int kCount = 4;
  // A tray's name is kept to this many characters.
  static constexpr size_t kNameMax = 12;
  // One change, as undo takes it back: piece `piece` lay in `tray` (-1: on
  // the table) at place `at` before it; or, with an `order`, tray `tray`
  // held its pieces in that order before it was sorted.
  struct Step {
    int32_t piece = -1;
    int32_t tray = -1;
    int32_t at = 0;
    std::vector<int32_t> order;
    bool operator==(const Step&) const = default;
  };
  using Steps = std::vector<Step>;

  // A fresh model for a board of `pieceCount` pieces: every tray empty, the
  // first shown, the strip folded.
  void Reset(int pieceCount);
  int PieceCount() const { return int(trayOf_.size()); }

  // The tray piece `i` lies in, -1 when on the table (or out of range).
  int TrayOf(int i) const;
  const std::vector<int32_t>& Pieces(int tray) const;
  // Puts piece `i` into `tray` at place `at` (clamped; the end when < 0),
  // taking it out of any other tray first. False when out of range.
  bool Put(int i, int tray, int at = -1);
  // Takes piece `i` out of its tray; false when it lies in none.
  bool Take(int i);
  // Orders `tray` by `key` (smaller first, ties in the present order).
  void SortBy(int tray, const std::vector<float>& key);

  // From now on every Put, Take and SortBy is noted as a step, until TakeSteps.
  void BeginSteps() { noting_ = true; }
  bool NotingSteps() const { return noting_; }
  Steps TakeSteps();
  // Takes back `steps`, the last first (a step that does not fit the trays as
  // they are, as from a damaged file, is left out).
  void Revert(const Steps& steps);

  // The tray the strip shows, the strip open or folded, the names.
  int Current() const { return current_; }
  void SetCurrent(int tray);
  bool Open() const { return open_; }
  // Opening the strip counts as a use of the trays.
  void SetOpen(bool open);
  const std::string& Name(int tray) const;
  void SetName(int tray, std::string name);
  // A piece list as the files write it ("3 17 4") and read back: false,
  // with what is wrong in `error`, for anything but indices of a board of
  // `pieceCount` pieces separated by single spaces.
  static std::string ListText(const std::vector<int32_t>& list);
  static bool ParseList(std::string_view text, int pieceCount, std::vector<int32_t>& out,
                        std::string& error);
  // A tray's colour (fixed per tray, so a player learns them).
  static Color ColourOf(int tray);

  // The trays were ever used in this game (opened, or a piece put in): only
  // then is their file written, so a game without trays writes none.
  bool Used() const { return used_; }
  void MarkUsed() { used_ = true; }
  // Grows whenever anything saved changes, so the file is written when it differs.
  uint64_t version() const { return version_; }

 private:
  std::array<std::vector<int32_t>, kCount> trays_;
  std::array<std::string, kCount> names_;
  // For every piece: its tray, -1 on the table.
  std::vector<int8_t> trayOf_;
  // Take and Put without a step.
  void Remove(int i);
  void Insert(int i, int tray, int at);
  int PlaceOf(int i) const;
  Steps steps_;
  bool noting_ = false;
  int current_ = 0;
  bool open_ = false;
  bool used_ = false;
  uint64_t version_ = 0;
};

}  // namespace snapfit
