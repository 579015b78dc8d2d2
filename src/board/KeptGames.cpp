#include "board/KeptGames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "board/BoardSave.h"
#include "board/MoveHistory.h"
#include "board/TraySave.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "settings/PrefKeys.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

constexpr const char* kKeptFile = "KEPT.xml";
constexpr const char* kGameFile = "GAME.xml";
// As BoardSave reads GAME.xml: a game of 10,000 pieces takes about 7 MiB.
constexpr size_t kGameFileCap = size_t(64) << 20;

// A game's folder: its picture, difficulty and grid; a cut style other than
// the classic one, challenge options and a code's seed each add a part, so
// games that differ in them are kept apart (and a classic game's folder is
// named as it always was).
std::string FolderName(const std::string& levelKey, Complexity c, int columns, int rows,
                       int style, int challenge, bool fromCode, int32_t seed) {
  std::string name = levelKey + "_" + std::to_string(int(c)) + "_" + std::to_string(columns) +
                     "x" + std::to_string(rows);
  if (style != 0) name += "_s" + std::to_string(style);
  if (challenge != 0) name += "_c" + std::to_string(challenge);
  if (fromCode) {
    char hex[12];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(uint32_t(seed)));
    name += "_k" + std::string(hex);
  }
  return name;
}

// The row and column a piece's name ends with ("Puzzle(Clone)_2_5"); false
// when it has none.
bool CellOfName(std::string_view name, int& row, int& col) {
  const size_t b = name.rfind('_');
  if (b == std::string_view::npos || b == 0) return false;
  const size_t a = name.rfind('_', b - 1);
  if (a == std::string_view::npos) return false;
  auto number = [](std::string_view t, int& out) {
    if (t.empty() || t.size() > 6) return false;
    out = 0;
    for (char ch : t) {
      if (ch < '0' || ch > '9') return false;
      out = out * 10 + (ch - '0');
    }
    return true;
  };
  return number(name.substr(a + 1, b - a - 1), row) && number(name.substr(b + 1), col);
}

// The pieces joined to the biggest group of a saved game, as the counter
// shows them: 0 while no two pieces are joined.
int PlacedOf(const std::vector<PuzzleSave>& records) {
  std::unordered_map<int64_t, int> index;  // (row, col) -> record
  std::vector<int> parent(records.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto cell = [](int r, int c) { return (int64_t(r) << 32) | uint32_t(c); };
  for (size_t k = 0; k < records.size(); ++k) {
    int r = 0, c = 0;
    if (CellOfName(records[k].NameObj, r, c)) index[cell(r, c)] = int(k);
  }
  auto root = [&parent](int k) {
    while (parent[size_t(k)] != k) k = parent[size_t(k)] = parent[size_t(parent[size_t(k)])];
    return k;
  };
  auto join = [&](size_t k, int r, int c) {
    const auto it = index.find(cell(r, c));
    if (it != index.end()) parent[size_t(root(int(k)))] = root(it->second);
  };
  for (size_t k = 0; k < records.size(); ++k) {
    int r = 0, c = 0;
    if (!CellOfName(records[k].NameObj, r, c)) continue;
    // The piece above has the row before (as the cut numbers them).
    if (records[k].HasPzTop) join(k, r - 1, c);
    if (records[k].HasPzBottom) join(k, r + 1, c);
    if (records[k].HasPzLeft) join(k, r, c - 1);
    if (records[k].HasPzRight) join(k, r, c + 1);
  }
  std::unordered_map<int, int> sizes;
  int biggest = 0;
  for (size_t k = 0; k < records.size(); ++k) biggest = std::max(biggest, ++sizes[root(int(k))]);
  return biggest >= 2 ? biggest : 0;
}

// The level key and grid of a saved game: its picture (an own picture's id,
// else its level number) and, for a difficulty, the difficulty's grid.
bool FolderOfDocument(Settings& settings, const XmlPuzzlesSave& doc, std::string& folder,
                      int& columns, int& rows, std::string& levelKey) {
  levelKey = doc.picture ? "p" + *doc.picture : std::to_string(doc.level);
  if (doc.compl_ == Complexity::custom) {
    columns = doc.columns.value_or(0);
    rows = doc.rows.value_or(0);
  } else {
    if (!settings.HasComplexityIndex(int(doc.compl_))) return false;
    const Vec2 size = settings.SizeFieldComplexity[size_t(doc.compl_)];
    columns = int(size.x);
    rows = int(size.y);
  }
  if (columns <= 0 || rows <= 0) return false;
  // The style, challenges and code of the saved game: the store holds them beside it.
  folder = FolderName(levelKey, doc.compl_, columns, rows, settings.GetGameCutStyle(),
                      settings.GetGameChallenge(), settings.GetGameCode(), settings.GetCutSeed());
  return true;
}

// The saved game's text without its piece records: its difficulty, level,
// picture and grid come first, and a game of 10,000 pieces need not be read
// whole to tell which game it is.
std::string HeadOf(const std::string& text) {
  const size_t at = text.find("<puzzleSave");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + "</XmlPuzzlesSave>";
}

std::string Text(const pugi::xml_node& n, const char* name) { return n.child(name).text().get(); }

// Reads a KEPT.xml; false with `error` when it is not one.
bool ReadKept(const std::string& path, KeptGames::Game& g, std::string& error) {
  std::string bytes;
  if (!ReadFile(path, bytes, &error, size_t(1) << 16)) return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) {
    error = path + " is not well-formed XML";
    return false;
  }
  const pugi::xml_node k = doc.child("KeptGame");
  auto integer = [&](const char* name, int64_t lo, int64_t hi, int64_t& out) {
    const std::string t = Text(k, name);
    char* end = nullptr;
    const long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != 0 || v < lo || v > hi) {
      error = path + ": <" + std::string(name) + "> is \"" + t + "\", not a number from " +
              std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
    out = v;
    return true;
  };
  if (!k) {
    error = path + " has no <KeptGame>";
    return false;
  }
  int64_t c = 0, cols = 0, rows = 0, count = 0, placed = 0, pieces = 0, left = 0, seed = 0, ms = 0,
          moves = 0, view = 0;
  constexpr int64_t kI32 = 0x7fffffff;
  if (!integer("complexity", int(Complexity::custom), 1000, c) ||
      !integer("columns", 1, 1000, cols) || !integer("rows", 1, 1000, rows) ||
      !integer("count", 0, kI32, count) || !integer("placed", 0, cols * rows, placed) ||
      !integer("pieces", 0, cols * rows, pieces) || !integer("left", 0, INT64_MAX, left) ||
      !integer("cutSeed", -kI32 - 1, kI32, seed) || !integer("milliseconds", 0, kI32, ms) ||
      !integer("moves", 0, kI32, moves) || !integer("viewSize", -kI32 - 1, kI32, view))
    return false;
  if (c < 0 && c != int(Complexity::custom)) {
    error = path + ": <complexity> " + std::to_string(c) + " names no game";
    return false;
  }
  g.level = Text(k, "level");
  if (g.level.empty()) {
    error = path + " names no picture";
    return false;
  }
  g.complexity = Complexity(c);
  g.columns = int(cols);
  g.rows = int(rows);
  g.count = int(count);
  g.placed = int(placed);
  g.pieces = int(pieces);
  g.left = left;
  g.cutSeed = int32_t(seed);
  g.milliseconds = int32_t(ms);
  g.moves = int32_t(moves);
  const int32_t viewBits = int32_t(view);  // the float's bits, as the store keeps them
  std::memcpy(&g.viewSize, &viewBits, sizeof g.viewSize);
  if (k.child("oldSort")) {
    int64_t o = 0;
    if (!integer("oldSort", -kI32 - 1, kI32, o)) return false;
    g.oldSort = int32_t(o);
  }
  // Written only when not the classic cut, with challenges, from a code.
  int64_t style = 0, challenge = 0, code = 0;
  if ((k.child("cutStyle") && !integer("cutStyle", 0, 1000, style)) ||
      (k.child("challenge") && !integer("challenge", 0, 1000, challenge)) ||
      (k.child("code") && !integer("code", 0, 1, code)))
    return false;
  g.cutStyle = int(style);
  g.challenge = int(challenge);
  g.fromCode = code == 1;
  g.checksum = std::strtoull(Text(k, "game").c_str(), nullptr, 16);
  if (g.checksum == 0) {
    error = path + " names no saved game";
    return false;
  }
  return true;
}

std::string KeptText(const KeptGames::Game& g) {
  pugi::xml_document doc;
  pugi::xml_node k = doc.append_child("KeptGame");
  auto put = [&k](const char* name, const std::string& v) {
    k.append_child(name).text().set(v.c_str());
  };
  put("level", g.level);
  put("complexity", std::to_string(int(g.complexity)));
  put("columns", std::to_string(g.columns));
  put("rows", std::to_string(g.rows));
  put("count", std::to_string(g.count));
  put("placed", std::to_string(g.placed));
  put("pieces", std::to_string(g.pieces));
  put("left", std::to_string(g.left));
  put("cutSeed", std::to_string(g.cutSeed));
  if (g.oldSort) put("oldSort", std::to_string(*g.oldSort));
  if (g.cutStyle != 0) put("cutStyle", std::to_string(g.cutStyle));
  if (g.challenge != 0) put("challenge", std::to_string(g.challenge));
  if (g.fromCode) put("code", "1");
  put("milliseconds", std::to_string(g.milliseconds));
  put("moves", std::to_string(g.moves));
  int32_t viewBits = 0;
  std::memcpy(&viewBits, &g.viewSize, sizeof viewBits);
  put("viewSize", std::to_string(viewBits));
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(g.checksum));
  put("game", hex);
  struct Out : pugi::xml_writer {
    std::string s;
    void write(const void* data, size_t size) override {
      s.append(static_cast<const char*>(data), size);
    }
  } out;
  doc.save(out, "  ");
  return out.s;
}

std::string PathIn(const std::string& folder, const char* name) {
  return PathJoin(PathJoin(KeptGames::Folder(), folder), name);
}

void Remove(const std::string& folder) {
  std::string error;
  if (!RemoveFolder(PathJoin(KeptGames::Folder(), folder), &error))
    Log::Error("Kept games - " + error + "; it is listed no more but stays on disk");
}

}  // namespace

const std::vector<KeptGames::Member>& KeptGames::Members() {
  // GAME.xml first: it must be there. A file that pairs with the saved game
  // as UNDO.xml does goes here to be kept and taken back with it.
  static const std::vector<Member> members{
      {kGameFile, true}, {"UNDO.xml", false}, {TraySave::kFileName, false}};
  return members;
}

int KeptGames::PercentOf(int placed, int pieces) {
  if (pieces <= 0 || placed <= 0) return 0;
  return std::min(99, int(int64_t(placed) * 100 / pieces));
}

std::string KeptGames::Folder() { return PathJoin(DataFolder::Path(), "games"); }

std::string KeptGames::FolderOf(Settings& settings, int l, Complexity c) {
  if (!settings.HasLevelIndex(l) || !settings.HasComplexity(int(c))) return {};
  const Vec2 size = settings.SizeFieldOf(c, l);
  if (size.x <= 0 || size.y <= 0) return {};
  // The game a new board would cut: the chosen style and challenges, and the
  // seed of a code that waits.
  const std::optional<int32_t> code = settings.PendingCodeSeed();
  return FolderName(settings.LevelKey(l), c, int(size.x), int(size.y), settings.GetCutStyle(),
                    settings.GetChallenge(), code.has_value(), code.value_or(0));
}

std::vector<KeptGames::Game> KeptGames::List() {
  std::vector<Game> games;
  const std::string folder = Folder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code dirEc;
    if (!entry.is_directory(dirEc)) continue;
    const std::string name = entry.path().filename().string();
    Game g;
    std::string error;
    if (!ReadKept(PathIn(name, kKeptFile), g, error)) {
      Log::Error("Kept games - " + error + "; that game is skipped, the others are listed");
      continue;
    }
    g.folder = name;
    games.push_back(std::move(g));
  }
  std::sort(games.begin(), games.end(),
            [](const Game& a, const Game& b) { return a.left > b.left; });
  return games;
}

std::optional<KeptGames::Game> KeptGames::Find(Settings& settings, int l, Complexity c) {
  const std::string folder = FolderOf(settings, l, c);
  if (folder.empty()) return std::nullopt;
  for (Game& g : List())
    if (g.folder == folder) return std::move(g);
  return std::nullopt;
}

std::optional<KeptGames::Game> KeptGames::LatestOf(const std::string& levelKey,
                                                   std::optional<Complexity> only) {
  for (Game& g : List())
    if (g.level == levelKey && (!only || g.complexity == *only)) return std::move(g);
  return std::nullopt;
}

int KeptGames::LevelOf(Settings& settings, const std::string& levelKey) {
  for (int l = 0; l < int(settings.SpriteLevels.size()); ++l)
    if (settings.LevelKey(l) == levelKey) return l;
  return -1;
}

std::optional<KeptGames::Game> KeptGames::Latest(Settings& settings, int& level) {
  for (Game& g : List())
    if ((level = LevelOf(settings, g.level)) >= 0) return std::move(g);
  level = -1;
  return std::nullopt;
}

bool KeptGames::Keep(Settings& settings) {
  // The saved game and its history as the board last wrote them.
  BackgroundWriter::Global().Flush();
  std::string bytes, error;
  if (!ReadFile(BoardSave::SavePath(), bytes, &error, kGameFileCap)) {
    Log::Error("Kept games - " + error + "; there is no game to keep");
    return false;
  }
  XmlPuzzlesSave doc;
  if (!DeserializeXmlPuzzlesSave(bytes, doc, error)) {
    Log::Error("Kept games - " + BoardSave::SavePath() + ": " + error + "; it is not kept");
    return false;
  }
  Game g;
  if (!FolderOfDocument(settings, doc, g.folder, g.columns, g.rows, g.level)) {
    Log::Error("Kept games - " + BoardSave::SavePath() +
               " holds a game of no known grid; it is not kept");
    return false;
  }
  g.complexity = doc.compl_;
  g.count = doc.compl_ == Complexity::custom ? settings.GetPieces() : 0;
  g.pieces = doc.puzzleSave ? int(doc.puzzleSave->size()) : 0;
  g.placed = doc.puzzleSave ? PlacedOf(*doc.puzzleSave) : 0;
  g.cutSeed = settings.GetCutSeed();
  g.cutStyle = settings.GetGameCutStyle();
  g.challenge = settings.GetGameChallenge();
  g.fromCode = settings.GetGameCode();
  if (settings.HasOldSort()) g.oldSort = settings.GetOldSort();
  g.milliseconds = settings.GetGameTime();
  g.moves = settings.GetGameMoves();
  g.viewSize = settings.GetViewSize();
  g.checksum = TextChecksum(bytes);
  int64_t last = 0;
  for (const Game& other : List()) last = std::max(last, other.left);
  g.left = last + 1;

  const std::string folder = PathJoin(Folder(), g.folder);
  if (!CreateDirectories(folder, &error)) {
    Log::Error("Kept games - " + error + "; the game is not kept");
    return false;
  }
  // The files of the set first, KEPT.xml last: a set without a KEPT.xml of
  // its GAME.xml's checksum is never taken.
  for (const Member& m : Members()) {
    std::string member;
    const std::string from = PathJoin(DataFolder::Path(), m.name);
    if (m.required) {
      member = bytes;
    } else if (!FileExists(from)) {
      std::error_code ec;
      std::filesystem::remove(PathIn(g.folder, m.name), ec);  // of an earlier state
      continue;
    } else if (!ReadFile(from, member, &error, kGameFileCap)) {
      Log::Error("Kept games - " + error + "; the game is kept without it");
      continue;
    }
    if (!WriteFileAtomic(PathIn(g.folder, m.name), member, &error)) {
      Log::Error("Kept games - " + error + "; the game is not kept anew");
      return false;
    }
  }
  if (!WriteFileAtomic(PathIn(g.folder, kKeptFile), KeptText(g), &error)) {
    Log::Error("Kept games - " + error + "; the game is not kept anew");
    return false;
  }
  Log::Info("Kept games - kept " + g.folder + " (" + std::to_string(g.Percent()) + " %)");
  // The games left longest ago go beyond the limit.
  const std::vector<Game> all = List();
  for (size_t k = kLimit; k < all.size(); ++k) {
    Log::Info("Kept games - more than " + std::to_string(kLimit) +
              " games in progress: " + all[k].folder + " (" + std::to_string(all[k].Percent()) +
              " %), left longest ago, is dropped");
    Remove(all[k].folder);
  }
  return true;
}

void KeptGames::Choose(Settings& settings, int level, const Game& g) {
  settings.SetLevel(level);
  settings.SetComplexity(g.complexity);
  if (g.complexity == Complexity::custom && g.count > 0) settings.SetPieces(g.count);
  // Written only when they differ, so a store without them keeps its form.
  if (settings.GetCutStyle() != g.cutStyle) settings.SetCutStyle(g.cutStyle);
  if (settings.GetChallenge() != g.challenge) settings.SetChallenge(g.challenge);
  if (g.fromCode)
    settings.SetCodeSeed(g.cutSeed);
  else
    settings.DropCodeSeed();
}

bool KeptGames::Take(Settings& settings) {
  const std::optional<Game> found = Find(settings, settings.GetLevel(), settings.GetComplexity());
  if (!found) return false;
  const Game g = *found;
  const std::string& folder = g.folder;
  std::string bytes, error;
  if (!ReadFile(PathIn(folder, kGameFile), bytes, &error, kGameFileCap) ||
      TextChecksum(bytes) != g.checksum) {
    Log::Error("Kept games - " +
               (error.empty() ? PathIn(folder, kGameFile) + " is not the game " +
                                    PathIn(folder, kKeptFile) + " names"
                              : error) +
               "; the game starts afresh and the kept files stay");
    return false;
  }
  // Cleared on disk first: a stop while the files are copied leaves a flag
  // that resumes nothing, and the kept game is still there.
  Prefs& store = Prefs::Global();
  if (settings.GetLoading()) {
    settings.SetLoading(false);
    store.Flush();
  }
  for (const Member& m : Members()) {
    const std::string to = PathJoin(DataFolder::Path(), m.name);
    std::string member;
    if (m.required) {
      member = bytes;
    } else if (!ReadFile(PathIn(folder, m.name), member, nullptr, kGameFileCap)) {
      continue;  // none kept: the one there pairs with another game and is left
    }
    if (!WriteFileAtomic(to, member, &error)) {
      Log::Error("Kept games - " + error + "; the game starts afresh and the kept files stay");
      return false;
    }
  }
  settings.SetCutSeed(g.cutSeed);
  settings.SetGameCutStyle(g.cutStyle);
  settings.SetGameChallenge(g.challenge);
  settings.SetGameCode(g.fromCode);
  settings.DropCodeSeed();  // the code's game goes on; no new one is cut from it
  if (g.oldSort)
    settings.SetOldSort(*g.oldSort);
  else
    store.DeleteKey(prefs::OldSort.name);
  settings.SetGameTime(g.milliseconds);
  settings.SetGameMoves(g.moves);
  settings.SetViewSize(g.viewSize);
  if (g.complexity == Complexity::custom && g.count > 0) settings.SetPieces(g.count);
  settings.SetLoading(true);
  store.Flush();
  Log::Info("Kept games - going on with " + folder + " (" + std::to_string(g.Percent()) + " %)");
  return true;
}

void KeptGames::Open(Settings& settings) {
  const std::string chosen = FolderOf(settings, settings.GetLevel(), settings.GetComplexity());
  if (settings.GetLoading()) {
    // The board resumes GAME.xml when it is the chosen game; any other
    // unfinished game there is kept before the board replaces it.
    std::string bytes, error, folder, levelKey;
    XmlPuzzlesSave doc;
    int columns = 0, rows = 0;
    if (ReadFile(BoardSave::SavePath(), bytes, &error, kGameFileCap) &&
        DeserializeXmlPuzzlesSave(HeadOf(bytes), doc, error) &&
        FolderOfDocument(settings, doc, folder, columns, rows, levelKey)) {
      if (folder == chosen) {
        settings.DropCodeSeed();  // the code's game on the board goes on
        return;
      }
      Keep(settings);
    }
  }
  // None kept: a fresh board (the flag is only written when it was set, so
  // a first game's store keeps its form).
  if (!Take(settings) && settings.GetLoading()) settings.SetLoading(false);
}

void KeptGames::DropChosen(Settings& settings) {
  // The game on the board: its picture and grid as chosen, its style,
  // challenges and code as the store holds them beside its save.
  const int l = settings.GetLevel();
  const Complexity c = settings.GetComplexity();
  if (!settings.HasLevelIndex(l) || !settings.HasComplexity(int(c))) return;
  const Vec2 size = settings.SizeFieldOf(c, l);
  if (size.x <= 0 || size.y <= 0) return;
  const std::string folder =
      FolderName(settings.LevelKey(l), c, int(size.x), int(size.y), settings.GetGameCutStyle(),
                 settings.GetGameChallenge(), settings.GetGameCode(), settings.GetCutSeed());
  for (const Game& g : List())
    if (g.folder == folder) {
      Log::Info("Kept games - " + g.folder + " is no longer kept");
      Remove(g.folder);
      return;
    }
}

int KeptGames::DropPicture(const std::string& levelKey) {
  std::vector<std::string> folders;
  for (const Game& g : List())
    if (g.level == levelKey) folders.push_back(g.folder);
  for (const std::string& f : folders) Remove(f);
  if (!folders.empty())
    Log::Info("Kept games - " + std::to_string(folders.size()) + " games of the picture " +
              levelKey + " are dropped with it");
  return int(folders.size());
}

}  // namespace snapfit
