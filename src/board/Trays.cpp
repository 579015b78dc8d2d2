/*
 * Keeps each tray's ordered list in step with the reverse table trayOf_, so a piece's tray is read
 * at once while its place takes a search. Put, Take and Revert move pieces through Remove and
 * Insert, which change both sides together. While noting is on, Put, Take and SortBy store the
 * state before their change, and Revert walks those steps backwards to restore it. The text and
 * name helpers keep what goes into a file within the form the reader accepts.
 */
#include "board/Trays.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <system_error>

namespace snapfit {

void Trays::Reset(int pieceCount) {
  for (auto& t : trays_) t.clear();
  for (auto& n : names_) n.clear();
  trayOf_.assign(size_t(std::max(pieceCount, 0)), int8_t(-1));
  current_ = 0;
  open_ = false;
  used_ = false;
  // Goes up rather than back to 0, so a caller that kept the old number sees the reset as a
  // change.
  ++version_;
}

int Trays::TrayOf(int i) const {
  return i >= 0 && size_t(i) < trayOf_.size() ? trayOf_[size_t(i)] : -1;
}

const std::vector<int32_t>& Trays::Pieces(int tray) const {
  static const std::vector<int32_t> none;
  return tray >= 0 && tray < kCount ? trays_[size_t(tray)] : none;
}

bool Trays::Put(int i, int tray, int at) {
  if (i < 0 || size_t(i) >= trayOf_.size() || tray < 0 || tray >= kCount) return false;
  // Noted before Remove, while the old tray and place can still be read; a piece from the table is
  // noted as tray -1, place 0.
  if (noting_) steps_.push_back({i, TrayOf(i), PlaceOf(i), {}});
  Remove(i);
  // `at` counts places after the piece has left its old one: in a tray 5 7 9, putting 5 at 2 gives
  // 7 9 5.
  Insert(i, tray, at);
  used_ = true;
  ++version_;
  return true;
}

bool Trays::Take(int i) {
  const int tray = TrayOf(i);
  if (tray < 0) return false;
  if (noting_) steps_.push_back({i, tray, PlaceOf(i), {}});
  Remove(i);
  ++version_;
  return true;
}

void Trays::Remove(int i) {
  const int tray = TrayOf(i);
  if (tray < 0) return;
  std::erase(trays_[size_t(tray)], i);
  trayOf_[size_t(i)] = -1;
}

void Trays::Insert(int i, int tray, int at) {
  std::vector<int32_t>& list = trays_[size_t(tray)];
  const size_t place = at < 0 ? list.size() : std::min(size_t(at), list.size());
  list.insert(list.begin() + std::ptrdiff_t(place), i);
  trayOf_[size_t(i)] = int8_t(tray);
}

int Trays::PlaceOf(int i) const {
  const int tray = TrayOf(i);
  if (tray < 0) return 0;
  const std::vector<int32_t>& list = trays_[size_t(tray)];
  return int(std::find(list.begin(), list.end(), i) - list.begin());
}

void Trays::SortBy(int tray, const std::vector<float>& key) {
  if (tray < 0 || tray >= kCount) return;
  std::vector<int32_t>& list = trays_[size_t(tray)];
  // An empty tray gives a step with an empty order, which Revert passes over by its piece of -1.
  if (noting_) steps_.push_back({-1, tray, 0, list});
  auto keyOf = [&key](int32_t i) { return size_t(i) < key.size() ? key[size_t(i)] : 0.0f; };
  std::stable_sort(list.begin(), list.end(),
                   [&](int32_t a, int32_t b) { return keyOf(a) < keyOf(b); });
  ++version_;
}

Trays::Steps Trays::TakeSteps() {
  noting_ = false;
  return std::exchange(steps_, {});
}

void Trays::Revert(const Steps& steps) {
  // Last first, since a noted place is right for the list as it stood just before that change.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const Step& step = *it;
    if (step.tray < -1 || step.tray >= kCount) continue;
    if (!step.order.empty()) {
      // Only the same pieces in another order.
      if (step.tray < 0) continue;
      std::vector<int32_t>& list = trays_[size_t(step.tray)];
      // Same length, each piece in this tray and named once: the order is then a permutation of
      // the list, and trayOf_ can stay as it is.
      bool same = step.order.size() == list.size();
      for (size_t k = 0; same && k < step.order.size(); ++k)
        same = TrayOf(step.order[k]) == step.tray &&
               std::count(step.order.begin(), step.order.end(), step.order[k]) == 1;
      if (same) list = step.order;
      continue;
    }
    if (step.piece < 0 || size_t(step.piece) >= trayOf_.size()) continue;
    // Remove and Insert note nothing, so taking back adds no steps.
    Remove(step.piece);
    if (step.tray >= 0) Insert(step.piece, step.tray, step.at);
  }
  ++version_;
}

void Trays::SetCurrent(int tray) {
  if (tray < 0 || tray >= kCount || tray == current_) return;
  current_ = tray;
  ++version_;
}

void Trays::SetOpen(bool open) {
  used_ = true;
  if (open == open_) return;
  open_ = open;
  ++version_;
}

std::string Trays::ListText(const std::vector<int32_t>& list) {
  std::string out;
  for (int32_t i : list) {
    if (!out.empty()) out += ' ';
    out += std::to_string(i);
  }
  return out;
}

bool Trays::ParseList(std::string_view text, int pieceCount, std::vector<int32_t>& out,
                      std::string& error) {
  out.clear();
  size_t at = 0;
  while (at < text.size()) {
    int32_t value = -1;
    // from_chars skips no blanks, so a leading or doubled space fails here.
    const auto r = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (r.ec != std::errc() || value < 0 || value >= pieceCount) {
      error = "a piece list holds \"" + std::string(text.substr(at, 12)) +
              "\", not a piece of 0 to " + std::to_string(pieceCount - 1);
      return false;
    }
    out.push_back(value);
    at = size_t(r.ptr - text.data());
    if (at < text.size()) {
      if (text[at] != ' ' || at + 1 == text.size()) {
        error = "a piece list is not separated by single spaces";
        return false;
      }
      ++at;
    }
  }
  return true;
}

const std::string& Trays::Name(int tray) const {
  static const std::string none;
  return tray >= 0 && tray < kCount ? names_[size_t(tray)] : none;
}

void Trays::SetName(int tray, std::string name) {
  if (tray < 0 || tray >= kCount) return;
  // kNameMax characters: a UTF-8 character's continuation bytes do not count.
  size_t chars = 0, at = 0;
  // Stops on the first byte of the 13th character, so the cut never splits one: twelve two-byte
  // letters stay whole as 24 bytes.
  for (; at < name.size(); ++at)
    if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++chars > kNameMax) break;
  name.resize(at);
  names_[size_t(tray)] = std::move(name);
  ++version_;
}

Color Trays::ColourOf(int tray) {
  // Four hues far apart that read on light and dark pictures alike.
  static constexpr Color kColours[kCount] = {{0.20f, 0.45f, 0.80f, 1},
                                             {0.85f, 0.45f, 0.15f, 1},
                                             {0.25f, 0.62f, 0.35f, 1},
                                             {0.62f, 0.32f, 0.70f, 1}};
  return kColours[size_t(std::clamp(tray, 0, kCount - 1))];
}

}  // namespace snapfit
