/*
 * Turns the trays into XML text and back, and keeps the file in step with the saved game. Read
 * takes trays in after a restore; Write queues a background job, and Collect has to be called
 * later to clear finished jobs, or Busy stays true. writtenFor_ and writtenVersion_ remember which
 * game and which state of the trays the file holds or is about to hold, so an unchanged state is
 * not written twice. Checksum 0 stands for no game throughout.
 */
#include "board/TraySave.h"

#include <charconv>
#include <pugixml.hpp>
#include <system_error>

#include "board/XmlRoot.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// The most the file may hold: four trays of 10,000 pieces take about 200 KB.
constexpr size_t kFileCap = size_t(4) << 20;

// Accepts an attribute only when the number uses up its whole text: "12x" stops at the x and is
// refused, as is an empty or absent one. `out` changes on success alone.
bool ReadWhole(const pugi::xml_node& node, const char* name, long long lo, long long hi,
               long long& out, std::string& error) {
  const std::string_view s = node.attribute(name).value();
  long long value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || value < lo ||
      value > hi) {
    error = std::string("<") + node.name() + "> has no whole number from " + std::to_string(lo) +
            " to " + std::to_string(hi) + " in \"" + name + "\"";
    return false;
  }
  out = value;
  return true;
}

// The leading space lets attributes be appended straight after the element's name or one another.
// Only the value is escaped, so `name` must be a plain XML name.
std::string Attr(const char* name, const std::string& value) {
  // Names are escaped as XML asks; pugixml reads them back.
  std::string out = std::string(" ") + name + "=\"";
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out + '"';
}

}  // namespace

std::string TraySave::Path() { return PathJoin(DataFolder::Path(), kFileName); }

std::string TraySave::Serialize(const Trays& trays, const Header& header) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Trays";
  out += Attr("complexity", std::to_string(header.complexity));
  out += Attr("level", std::to_string(header.level));
  out += Attr("pieces", std::to_string(header.pieces));
  // A 64-bit value takes at most 16 hex digits. to_chars writes no terminator, so the string is
  // built from the range up to r.ptr.
  char hex[17];
  const auto r = std::to_chars(hex, hex + sizeof hex, header.game, 16);
  out += Attr("game", std::string(hex, r.ptr));
  out += Attr("current", std::to_string(trays.Current()));
  out += Attr("open", trays.Open() ? "1" : "0");
  out += ">\n";
  // Each tray gets an element, even an empty one: Deserialize numbers the trays by their order in
  // the file.
  for (int t = 0; t < Trays::kCount; ++t)
    out += "  <Tray" + Attr("name", trays.Name(t)) +
           Attr("pieces", Trays::ListText(trays.Pieces(t))) + " />\n";
  out += "</Trays>\n";
  return out;
}

// Everything is read into locals and handed over at the very end, so any failure on the way leaves
// both `trays` and `header` untouched.
bool TraySave::Deserialize(std::string_view text, int pieceCount, Trays& trays, Header& header,
                           std::string& error) {
  pugi::xml_document doc;
  pugi::xml_node root;
  if (!LoadXmlRoot(text, "Trays", doc, root, error)) return false;
  Header h;
  long long v = 0, current = 0, open = 0;
  if (!ReadWhole(root, "complexity", -2147483648LL, 2147483647LL, v, error)) return false;
  h.complexity = int32_t(v);
  if (!ReadWhole(root, "level", -2147483648LL, 2147483647LL, v, error)) return false;
  h.level = int32_t(v);
  if (!ReadWhole(root, "pieces", 0, 2147483647LL, v, error)) return false;
  h.pieces = int32_t(v);
  {
    // The checksum is hexadecimal and may fill all 64 bits, more than ReadWhole's signed decimal
    // can hold, so it is parsed here by the same whole-text rule.
    const std::string_view s = root.attribute("game").value();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), h.game, 16);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
      error = "<Trays> has no checksum in \"game\"";
      return false;
    }
  }
  if (!ReadWhole(root, "current", 0, Trays::kCount - 1, current, error) ||
      !ReadWhole(root, "open", 0, 1, open, error))
    return false;
  Trays read;
  read.Reset(pieceCount);
  int t = 0;
  std::vector<int32_t> list;
  // Fewer elements than kCount are accepted: the remaining trays stay as Reset left them.
  for (pugi::xml_node node : root.children("Tray")) {
    if (t == Trays::kCount) {
      error = "more than " + std::to_string(Trays::kCount) + " <Tray>";
      return false;
    }
    if (!Trays::ParseList(node.attribute("pieces").value(), pieceCount, list, error)) return false;
    for (int32_t i : list) {
      // Asked before Put, so a second mention fails the file instead of moving the piece.
      if (read.TrayOf(i) >= 0) {
        error = "piece " + std::to_string(i) + " lies in two trays";
        return false;
      }
      read.Put(i, t);
    }
    const std::string name = node.attribute("name").value();
    if (name.size() > Trays::kNameMax) {
      error = "a tray's name is longer than " + std::to_string(Trays::kNameMax) + " characters";
      return false;
    }
    read.SetName(t, name);
    ++t;
  }
  read.SetCurrent(int(current));
  read.SetOpen(open != 0);
  // Write passes over trays that were never used; those that came from a file must count as used
  // to be saved again.
  read.MarkUsed();
  header = h;
  trays = std::move(read);
  return true;
}

bool TraySave::Read(Trays& trays, int pieces, Settings* settings, uint64_t restored) {
  if (restored == 0 || !settings) return false;
  const std::string path = Path();
  std::string text, error;
  if (!FileExists(path)) return false;
  if (!ReadFile(path, text, &error, kFileCap)) {
    Log::Error("Trays - " + error + "; every piece stays on the table");
    return false;
  }
  Trays loaded;
  Header header;
  if (!Deserialize(text, pieces, loaded, header, error)) {
    Log::Error("Trays - " + path + ": " + error + "; every piece stays on the table");
    return false;
  }
  // A well-formed file may still pair with another save. It is compared while the trays are still
  // in `loaded`, so the caller's trays are replaced only on a full match.
  if (header.game != restored || header.pieces != pieces ||
      header.complexity != int32_t(settings->GetComplexity()) ||
      header.level != settings->GetLevel()) {
    Log::Info("Trays - " + path + " belongs to another saved game; every piece stays on the table");
    return false;
  }
  trays = std::move(loaded);
  // What was read is what the file holds, for the same saved game.
  writtenFor_ = restored;
  // Taken from `trays` after the move, as this is the object whose version Write compares.
  writtenVersion_ = trays.version();
  return true;
}

void TraySave::Write(const Trays& trays, int pieces, Settings* settings, uint64_t game) {
  if (!settings || game == 0 || !trays.Used()) return;
  // Both must match: a new saved game has a new checksum, and the file must carry it even when no
  // tray changed.
  if (writtenFor_ == game && writtenVersion_ == trays.version()) return;
  Header header;
  header.complexity = int32_t(settings->GetComplexity());
  header.level = settings->GetLevel();
  header.pieces = pieces;
  header.game = game;
  // Written by the saved game's writer, after the saved game it pairs with.
  pending_.push_back(BackgroundWriter::Global().Write(
      Path(), [text = Serialize(trays, header)](std::string& out, std::string&) {
        // The text was made when Write was called and travels with the job, so later changes to
        // the trays can't reach it.
        out = text;
        return true;
      }));
  // Noted before the job has finished, so that repeated calls don't queue the same text; Collect
  // takes it back on failure.
  writtenFor_ = game;
  writtenVersion_ = trays.version();
}

void TraySave::Collect() {
  // Tickets leave in the order they were queued: a finished one behind an unfinished one waits.
  while (!pending_.empty() && pending_.front()->done()) {
    const BackgroundWriter::Ticket& t = *pending_.front();
    if (!t.ok()) {
      // Write refuses game 0, so this matches no game and the next Write goes through.
      writtenFor_ = 0;  // written again at the next chance
      Log::Error("Trays - " + t.error() + "; the trays are kept, but not after a restart");
    }
    // `t` refers into this ticket and must not be used after the erase.
    pending_.erase(pending_.begin());
  }
}

}  // namespace snapfit
