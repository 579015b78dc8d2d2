/*
 * Compares the board at the start and end of a move and turns the difference into one undo record,
 * which can later be put back, written as XML or read again. Begin fills the snapshot, NoteTrays
 * adds tray steps, and End compares and hands the result to Push; End without a Begin makes
 * nothing. Undo restores single pieces first and groups second, because it rebuilds each group
 * from the join flags that the first step brings back. Pieces are known only by their index in
 * row-major order, so Begin, End and Undo need the same list order and column count.
 */
#include "board/MoveHistory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <system_error>
#include <utility>

#include "board/XmlRoot.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {

// These values are also the file's "joins" number, so changing them would misread stored
// histories. A piece joined at top and left has 1 + 4 = 5.
constexpr uint8_t kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;

uint8_t JoinsOf(const Puzzle_obj& p) {
  return uint8_t((p.GetPzTop() ? kTop : 0) | (p.GetPzBottom() ? kBottom : 0) |
                 (p.GetPzLeft() ? kLeft : 0) | (p.GetPzRight() ? kRight : 0));
}

// The neighbours of piece k that share a joined side with it, by the join
// bits `joinsOf(index)`; a side counts when either piece of the pair says so.
template <class JoinsOf, class Visit>
void ForJoinedNeighbours(int k, int n, int columns, JoinsOf joinsOf, Visit visit) {
  // With 4 columns and 10 pieces, piece 3 has no right neighbour, since 4 starts the next row, and
  // piece 9 has none because 10 is past the end of an incomplete last row.
  const uint8_t j = joinsOf(k);
  const int col = k % columns;
  if (k - columns >= 0 && ((j & kTop) || (joinsOf(k - columns) & kBottom))) visit(k - columns);
  if (k + columns < n && ((j & kBottom) || (joinsOf(k + columns) & kTop))) visit(k + columns);
  if (col > 0 && ((j & kLeft) || (joinsOf(k - 1) & kRight))) visit(k - 1);
  if (col < columns - 1 && k + 1 < n && ((j & kRight) || (joinsOf(k + 1) & kLeft))) visit(k + 1);
}

// Every piece of the group of `start`, by the join bits; `seen` marks them.
template <class JoinsOf>
std::vector<int> GroupOf(int start, int n, int columns, JoinsOf joinsOf, std::vector<char>& seen) {
  // The result doubles as the work queue: the loop walks it by index while the visitor appends,
  // which stays valid when the vector reallocates. `seen` needs n entries and is shared between
  // calls, so a caller can skip groups already walked.
  std::vector<int> group{start};
  seen[size_t(start)] = 1;
  for (size_t next = 0; next < group.size(); ++next) {
    ForJoinedNeighbours(group[next], n, columns, joinsOf, [&](int m) {
      if (!seen[size_t(m)]) {
        seen[size_t(m)] = 1;
        group.push_back(m);
      }
    });
  }
  return group;
}

// A group smaller than this is recorded piece by piece, exactly.
constexpr size_t kShiftMin = 16;

// Nine significant digits read back to the same 32-bit float. (snprintf and
// strtof, not the floating-point to_chars / from_chars, which not every
// target's standard library has; the game runs in the "C" locale.)
void AppendFloat(std::string& out, const char* name, float value) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.9g", double(value));
  out += ' ';
  out += name;
  out += "=\"";
  out.append(buf, size_t(std::max(n, 0)));
  out += '"';
}

void AppendInt(std::string& out, const char* name, long long value) {
  out += ' ';
  out += name;
  out += "=\"" + std::to_string(value) + '"';
}

// A missing attribute reads as empty text, which strtof cannot convert, so it fails like a
// malformed one. errno is cleared first because strtof sets it on a range error but never resets
// it. `out` is written only on success.
bool ReadFloat(const pugi::xml_node& node, const char* name, float& out, std::string& error) {
  const pugi::xml_attribute a = node.attribute(name);
  const char* text = a.value();
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text, &end);
  const bool whole = end != text && *end == '\0' && errno == 0;
  // strtof also takes hexadecimal, "inf" and "nan": only decimal numbers count.
  const bool decimal = std::strpbrk(text, "xXnNiI") == nullptr && !std::isspace(uint8_t(*text));
  if (!a || !whole || !decimal || !std::isfinite(value)) {
    error = std::string("<") + node.name() + "> has no finite number in \"" + name + "\"";
    return false;
  }
  out = value;
  return true;
}

bool ReadInt(const pugi::xml_node& node, const char* name, long long lo, long long hi,
             long long& out, std::string& error) {
  const pugi::xml_attribute a = node.attribute(name);
  const std::string_view s = a.value();
  long long value = 0;
  // from_chars takes neither leading spaces nor a plus sign and stops at the first character that
  // does not fit, so comparing r.ptr with the end refuses text such as "12a".
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (!a || s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || value < lo ||
      value > hi) {
    error = std::string("<") + node.name() + "> has no whole number from " + std::to_string(lo) +
            " to " + std::to_string(hi) + " in \"" + name + "\"";
    return false;
  }
  out = value;
  return true;
}

}  // namespace

uint64_t TextChecksum(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  // The unsigned char keeps bytes from 0x80 up from being sign-extended into the high bits. The
  // product wraps modulo 2^64 by design of the hash, and an empty text gives the starting value.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A piece without a scene object or component keeps the default for that part, so comparing two
// such states finds no change there.
MoveHistory::PieceState MoveHistory::StateOf(const ListPuzzle& piece) {
  PieceState s;
  if (const SceneObject* go = piece.go.get()) {
    s.position = go->transform().localPosition();
    s.rotation = go->transform().localRotation();
  }
  if (const Puzzle_obj* po = piece.po.get()) s.joins = JoinsOf(*po);
  return s;
}

void MoveHistory::Apply(const ListPuzzle& piece, const PieceState& state) {
  SceneObject* go = piece.go.get();
  Puzzle_obj* po = piece.po.get();
  // Both halves must exist before anything is set, so a piece is never left with a restored
  // position but its later join flags.
  if (!go || !po) return;
  go->transform().SetLocalPosition(state.position);
  go->transform().SetLocalRotation(state.rotation);
  po->SetJoins(state.joins & kTop, state.joins & kBottom, state.joins & kLeft,
               state.joins & kRight);
  po->UpdPoints();
}

void MoveHistory::Begin(const std::vector<ListPuzzle>& pieces) {
  snapshot_.resize(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) snapshot_[k] = StateOf(pieces[k]);
  pending_ = true;
  // Cancel only lowers the pending flag, so steps noted for an abandoned move are still here and
  // would otherwise end up in the next record.
  pendingTrays_.clear();
}

void MoveHistory::NoteTrays(Trays::Steps steps) {
  if (!pending_) return;
  for (Trays::Step& step : steps) pendingTrays_.push_back(std::move(step));
}

bool MoveHistory::End(const std::vector<ListPuzzle>& pieces, int columns, Vec2 cell,
                      std::vector<std::pair<int, int>>* joined) {
  if (!pending_) return false;
  // The move is closed before the checks below, so an End that returns false also finishes it, and
  // its noted tray steps go with it.
  pending_ = false;
  Trays::Steps trays = std::exchange(pendingTrays_, {});
  const int n = int(pieces.size());
  if (snapshot_.size() != pieces.size() || columns <= 0) return false;

  std::vector<PieceState> now(pieces.size());
  std::vector<int> changed;
  for (int k = 0; k < n; ++k) {
    now[size_t(k)] = StateOf(pieces[size_t(k)]);
    if (!(now[size_t(k)] == snapshot_[size_t(k)])) changed.push_back(k);
  }
  if (changed.empty() && trays.empty()) return false;

  if (joined) {
    // A side newly joined on either piece of a pair is one new join.
    for (int k : changed) {
      // Keeps only bits set now and clear before: from 1 (top) to 9 (top and right) leaves 8, so
      // the pair is k and k + 1. Pairs are appended with the lower index first; `joined` is not
      // cleared.
      const uint8_t gained = uint8_t(now[size_t(k)].joins & ~snapshot_[size_t(k)].joins);
      if (gained & kTop && k - columns >= 0) joined->push_back({k - columns, k});
      if (gained & kBottom && k + columns < n) joined->push_back({k, k + columns});
      if (gained & kLeft && k % columns > 0) joined->push_back({k - 1, k});
      if (gained & kRight && k % columns < columns - 1 && k + 1 < n) joined->push_back({k, k + 1});
    }
  }

  Record record;
  record.trays = std::move(trays);
  // Up to 15 changed pieces skip the group search, as no shift could be made from so few.
  if (changed.size() < kShiftMin) {
    for (int k : changed) record.pieces.push_back({k, snapshot_[size_t(k)]});
  } else {
    // Pieces whose joins or turn changed are kept exactly; the rest of each
    // group (as joined before the move) is one shift when it slid as a whole.
    std::vector<char> exact(pieces.size(), 0);
    for (int k : changed) {
      const PieceState& a = snapshot_[size_t(k)];
      const PieceState& b = now[size_t(k)];
      // Join changes have to be stored per piece: Undo restores these flags before it looks for
      // the groups of the shifts, and would otherwise find the groups as they were after the move.
      if (a.joins != b.joins || !(a.rotation == b.rotation)) {
        exact[size_t(k)] = 1;
        record.pieces.push_back({k, a});
      }
    }
    // A thousandth of the longer cell side, so a 0.5 by 0.4 cell allows 0.0005 on each axis. A
    // position undone through a shift may therefore differ from the original by about that much.
    const float slack = 1e-3f * std::max(std::fabs(cell.x), std::fabs(cell.y));
    auto before = [this](int k) { return snapshot_[size_t(k)].joins; };
    std::vector<char> seen(pieces.size(), 0);
    for (int k : changed) {
      if (exact[size_t(k)] || seen[size_t(k)]) continue;
      std::vector<int> group = GroupOf(k, n, columns, before, seen);
      // Exact pieces are removed only after the walk, because they may be the link between other
      // members of the group. Undo walks through them in the same way and skips them.
      std::erase_if(group, [&](int m) { return exact[size_t(m)] != 0; });
      // Before minus after, so that Undo can simply add it: a piece that went from x = 2 to x = 5
      // gives -3, and 5 - 3 is 2 again.
      const Vec3 d = snapshot_[size_t(k)].position - now[size_t(k)].position;
      bool rigid = group.size() >= kShiftMin;
      // All remaining members are tested, including those that did not move, since Undo will shift
      // every one of them. A single member out of step makes the whole group fall back to separate
      // entries.
      for (size_t g = 0; rigid && g < group.size(); ++g) {
        const Vec3 e = snapshot_[size_t(group[g])].position - now[size_t(group[g])].position;
        rigid = std::fabs(e.x - d.x) <= slack && std::fabs(e.y - d.y) <= slack &&
                std::fabs(e.z - d.z) <= slack;
      }
      if (rigid) {
        record.shifts.push_back({k, d});
      } else {
        for (int m : group)
          if (!(now[size_t(m)] == snapshot_[size_t(m)]))
            record.pieces.push_back({m, snapshot_[size_t(m)]});
      }
    }
  }
  Push(std::move(record));
  return true;
}

void MoveHistory::Push(Record record) {
  // An empty record would be an undo step that does nothing, so neither the list nor the version
  // changes for it.
  if (record.Empty()) return;
  records_.push_back(std::move(record));
  ++version_;
}

bool MoveHistory::Undo(const std::vector<ListPuzzle>& pieces, int columns, Trays::Steps* trays) {
  if (records_.empty()) return false;
  Record record = std::move(records_.back());
  records_.pop_back();
  ++version_;
  // The tray steps are only handed over; the caller has to revert them. With a null `trays` they
  // are dropped together with the record.
  if (trays) *trays = std::move(record.trays);
  const int n = int(pieces.size());
  std::vector<char> exact(pieces.size(), 0);
  // This pass must come before the shifts. It restores the join flags their groups are found by,
  // and marks the pieces that already stand at their earlier place.
  for (const Record::Piece& p : record.pieces) {
    if (p.i < 0 || p.i >= n) continue;
    Apply(pieces[size_t(p.i)], p.before);
    exact[size_t(p.i)] = 1;
  }
  if (columns <= 0) return true;
  // The join flags are now those from before the move, so each shift's
  // group is the group as it was then.
  auto current = [&pieces](int k) {
    const Puzzle_obj* po = pieces[size_t(k)].po.get();
    return po ? JoinsOf(*po) : uint8_t(0);
  };
  std::vector<char> seen(pieces.size(), 0);
  for (const Record::Shift& s : record.shifts) {
    // `seen` also stops a second shift that names a member of a group already moved, which would
    // otherwise move that group twice.
    if (s.i < 0 || s.i >= n || seen[size_t(s.i)]) continue;
    for (int m : GroupOf(s.i, n, columns, current, seen)) {
      // This piece has its full earlier state already; adding the delta would push it past it.
      if (exact[size_t(m)]) continue;
      SceneObject* go = pieces[size_t(m)].go.get();
      Puzzle_obj* po = pieces[size_t(m)].po.get();
      if (!go || !po) continue;
      go->transform().SetLocalPosition(go->transform().localPosition() + s.delta);
      po->UpdPoints();
    }
  }
  return true;
}

void MoveHistory::Clear() {
  records_.clear();
  pending_ = false;
  pendingTrays_.clear();
  ++version_;
}

// Shifts need no change because they are differences: adding the same offset to both positions
// cancels out.
void MoveHistory::Translate(Vec3 offset) {
  for (Record& r : records_)
    for (Record::Piece& p : r.pieces) p.before.position = p.before.position + offset;
}

std::string MoveHistory::Serialize(const FileHeader& header) const {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UndoHistory";
  AppendInt(out, "complexity", header.complexity);
  AppendInt(out, "level", header.level);
  AppendInt(out, "pieces", header.pieces);
  // A 64-bit value takes at most 16 hexadecimal digits. to_chars writes no terminator, so the
  // string is cut at r.ptr.
  char hex[17];
  const auto r = std::to_chars(hex, hex + sizeof hex, header.game, 16);
  out += " game=\"" + std::string(hex, r.ptr) + '"';
  AppendFloat(out, "bx", header.board.x);
  AppendFloat(out, "by", header.board.y);
  AppendFloat(out, "bz", header.board.z);
  out += ">\n";
  // Skips the oldest records: with 53 in memory, first is 3 and records 3 to 52 are written,
  // oldest first.
  const size_t first = records_.size() > kFileMoves ? records_.size() - kFileMoves : 0;
  for (size_t k = first; k < records_.size(); ++k) {
    const Record& rec = records_[k];
    out += "  <Move>\n";
    for (const Record::Piece& p : rec.pieces) {
      out += "    <Piece";
      AppendInt(out, "i", p.i);
      AppendFloat(out, "x", p.before.position.x);
      AppendFloat(out, "y", p.before.position.y);
      AppendFloat(out, "z", p.before.position.z);
      AppendFloat(out, "qx", p.before.rotation.x);
      AppendFloat(out, "qy", p.before.rotation.y);
      AppendFloat(out, "qz", p.before.rotation.z);
      AppendFloat(out, "qw", p.before.rotation.w);
      AppendInt(out, "joins", p.before.joins);
      out += " />\n";
    }
    for (const Record::Shift& s : rec.shifts) {
      out += "    <Shift";
      AppendInt(out, "i", s.i);
      AppendFloat(out, "dx", s.delta.x);
      AppendFloat(out, "dy", s.delta.y);
      AppendFloat(out, "dz", s.delta.z);
      out += " />\n";
    }
    // Written only for a move that changed the trays, so a game played
    // without them keeps the file's form.
    for (const Trays::Step& step : rec.trays) {
      // A non-empty order decides the element's kind. Deserialize refuses a TrayOrder without
      // pieces, so the two forms cannot be confused on reading.
      if (!step.order.empty()) {
        out += "    <TrayOrder";
        AppendInt(out, "tray", step.tray);
        out += " pieces=\"" + Trays::ListText(step.order) + "\" />\n";
        continue;
      }
      out += "    <TrayStep";
      AppendInt(out, "i", step.piece);
      AppendInt(out, "tray", step.tray);
      AppendInt(out, "at", step.at);
      out += " />\n";
    }
    out += "  </Move>\n";
  }
  out += "</UndoHistory>\n";
  return out;
}

bool MoveHistory::Deserialize(std::string_view text, int pieceCount, FileHeader& header,
                              std::string& error) {
  pugi::xml_document doc;
  pugi::xml_node root;
  if (!LoadXmlRoot(text, "UndoHistory", doc, root, error)) return false;
  // Everything is read into locals and handed over at the end, so any early return leaves the
  // caller's header and the present records untouched.
  FileHeader h;
  long long v = 0;
  if (!ReadInt(root, "complexity", -2147483648LL, 2147483647LL, v, error)) return false;
  h.complexity = int32_t(v);
  if (!ReadInt(root, "level", -2147483648LL, 2147483647LL, v, error)) return false;
  h.level = int32_t(v);
  if (!ReadInt(root, "pieces", 0, 2147483647LL, v, error)) return false;
  h.pieces = int32_t(v);
  {
    const std::string_view s = root.attribute("game").value();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), h.game, 16);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
      error = "<UndoHistory> has no checksum in \"game\"";
      return false;
    }
  }
  if (!ReadFloat(root, "bx", h.board.x, error) || !ReadFloat(root, "by", h.board.y, error) ||
      !ReadFloat(root, "bz", h.board.z, error))
    return false;

  std::deque<Record> records;
  // On a board of 0 pieces this is -1, so every piece index is refused.
  const long long last = pieceCount - 1LL;
  for (pugi::xml_node move : root.children("Move")) {
    Record rec;
    for (pugi::xml_node node : move.children()) {
      // Elements with other names are skipped without an error. Entries are sorted into three
      // lists, each keeping its file order.
      const std::string_view name = node.name();
      if (name == "Piece") {
        Record::Piece p;
        if (!ReadInt(node, "i", 0, last, v, error)) return false;
        p.i = int32_t(v);
        Quat& q = p.before.rotation;
        if (!ReadFloat(node, "x", p.before.position.x, error) ||
            !ReadFloat(node, "y", p.before.position.y, error) ||
            !ReadFloat(node, "z", p.before.position.z, error) ||
            !ReadFloat(node, "qx", q.x, error) || !ReadFloat(node, "qy", q.y, error) ||
            !ReadFloat(node, "qz", q.z, error) || !ReadFloat(node, "qw", q.w, error))
          return false;
        const double len2 =
            double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
        if (!(len2 > 1e-6)) {
          error = "<Piece i=\"" + std::to_string(p.i) + "\"> has a rotation of length 0";
          return false;
        }
        // A rotation close enough to unit length is kept as read, so repeated saving does not
        // alter it. Others are scaled: (0, 0, 0, 2) has len2 4 and becomes (0, 0, 0, 1).
        if (std::fabs(len2 - 1.0) > 1e-4) {
          const double len = std::sqrt(len2);
          q = {float(q.x / len), float(q.y / len), float(q.z / len), float(q.w / len)};
        }
        if (!ReadInt(node, "joins", 0, 15, v, error)) return false;
        p.before.joins = uint8_t(v);
        rec.pieces.push_back(p);
      } else if (name == "Shift") {
        Record::Shift s;
        if (!ReadInt(node, "i", 0, last, v, error)) return false;
        s.i = int32_t(v);
        if (!ReadFloat(node, "dx", s.delta.x, error) || !ReadFloat(node, "dy", s.delta.y, error) ||
            !ReadFloat(node, "dz", s.delta.z, error))
          return false;
        rec.shifts.push_back(s);
      } else if (name == "TrayStep") {
        Trays::Step step;
        if (!ReadInt(node, "i", 0, last, v, error)) return false;
        step.piece = int32_t(v);
        // A step may name tray -1, which a TrayOrder below may not; `at` may equal the piece
        // count, one past the last index.
        if (!ReadInt(node, "tray", -1, Trays::kCount - 1, v, error)) return false;
        step.tray = int32_t(v);
        if (!ReadInt(node, "at", 0, pieceCount, v, error)) return false;
        step.at = int32_t(v);
        rec.trays.push_back(std::move(step));
      } else if (name == "TrayOrder") {
        Trays::Step step;
        if (!ReadInt(node, "tray", 0, Trays::kCount - 1, v, error)) return false;
        step.tray = int32_t(v);
        if (!Trays::ParseList(node.attribute("pieces").value(), pieceCount, step.order, error))
          return false;
        if (step.order.empty()) {
          error = "<TrayOrder> has no pieces";
          return false;
        }
        rec.trays.push_back(std::move(step));
      }
    }
    if (!rec.Empty()) records.push_back(std::move(rec));
  }
  header = h;
  // Positions are stored as read; moving them to the board's present place is left to Translate. A
  // move under way is dropped, since its snapshot belongs to the replaced history.
  records_ = std::move(records);
  pending_ = false;
  ++version_;
  return true;
}

}  // namespace snapfit
