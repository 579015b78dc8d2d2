#pragma once
// Every preference key of the game, declared once: the key, the value the
// getters report while it is absent, the value Settings writes on creation
// when it is absent (if any), and what it means. The store maps text keys to
// 32-bit ints; booleans are 1 and 0, and any non-zero value reads as true.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace snapfit {

struct PrefKey {
  const char* name;
  int whenAbsent;          // what the getter reports while the key is absent
  bool writtenOnCreation;  // Settings writes `initial` on creation when absent
  int initial;
  const char* meaning;
};

namespace prefs {

inline constexpr PrefKey Complexity{"Complexity", -1, false, 0,
                                    "difficulty of the current or next game: -1 none, 0 easy, "
                                    "1 normal, 2 heavy"};
inline constexpr PrefKey Level{"Level", -1, false, 0,
                               "picture of the current or next game (index into the level "
                               "pictures), -1 none"};
inline constexpr PrefKey IsLoading{"IsLoading", 0, false, 0,
                                   "1: a game in progress was saved and is restored the next "
                                   "time the game scene opens"};
inline constexpr PrefKey Backgr{"Backgr", 0, false, 0,
                                "the chosen background (index into the backgrounds)"};
inline constexpr PrefKey Povorot{"Povorot", 0, false, 0,
                                 "rotation option: pieces are handed out turned"};
inline constexpr PrefKey Music{"music", 0, true, 1, "music switch: 1 on, 0 off"};
inline constexpr PrefKey Sound{"sound", 0, true, 1, "click-sound switch: 1 on, 0 off"};
inline constexpr PrefKey Rate{"rate", 0, true, 0,
                              "reserved; written once, never changed by the game"};
inline constexpr PrefKey FirstStart{"FirstStart", 0, false, 0,
                                    "1: the first-start help of the game screen was shown"};

// The saved game's board beyond "GAME.xml" (which keeps its form): written
// with every save, read back when the saved game is resumed.
inline constexpr PrefKey CutSeed{"CutSeed", 0, false, 0,
                                 "seed of the saved game's cut: the resumed board is cut from "
                                 "it, so every piece keeps its tabs and hollows"};
inline constexpr PrefKey OldSort{"OldSort", -1, false, 0,
                                 "the saved game's previous order: the body order given back "
                                 "to the group that leaves the top"};
inline constexpr PrefKey GameTime{"GameTime", 0, false, 0,
                                  "milliseconds played on the saved game in progress, written "
                                  "with it, so a resumed game keeps its clock"};
inline constexpr PrefKey GameMoves{"GameMoves", 0, false, 0,
                                   "piece groups taken so far in the saved game in progress"};
inline constexpr PrefKey ViewSize{"ViewSize", 0, false, 0,
                                  "the saved game's view: the camera's size, the bits of a 32-bit "
                                  "float (absent or 0: none), so a resumed game shows the same "
                                  "pieces in the same places"};

inline constexpr PrefKey Pieces{"Pieces", 0, false, 0,
                                "the count of pieces last chosen on the count card; absent: "
                                "the card offers 100"};

// The cut style (CutStyle's numbers: 0 classic, 1 irregular, 2 squares).
// Both are absent until a player picks a style other than the classic one.
inline constexpr PrefKey NextCutStyle{"CutStyle", 0, false, 0,
                                  "the cut style chosen on the difficulty panel for the next "
                                  "game; absent: the classic cut"};
inline constexpr PrefKey GameCutStyle{"GameCutStyle", 0, false, 0,
                                      "the saved game's cut style, written with it when it is "
                                      "not the classic cut (absent: classic), so a resumed game "
                                      "is cut as it was"};

// A puzzle code's seed (PuzzleCode), waiting for the new game the code chose.
inline constexpr PrefKey CodeSeed{"CodeSeed", 0, false, 0,
                                  "the seed of a puzzle code just chosen: the next new game is "
                                  "cut from it, and the key goes; absent: a fresh seed"};

inline constexpr PrefKey GameCode{"GameCode", 0, false, 0,
                                  "1 when the saved game was cut from a puzzle code's seed (a "
                                  "code or the daily puzzle), so it is kept apart from the "
                                  "picture's own games; absent otherwise"};

// The daily puzzle (DailyPuzzle), dates as numbers (20270103); all absent
// until a daily puzzle is played.
inline constexpr PrefKey DailyGame{"DailyGame", 0, false, 0,
                                   "the date of the daily puzzle chosen last: a finished game of "
                                   "its picture, grid and seed counts for that day"};
inline constexpr PrefKey DailyBestDate{"DailyBestDate", 0, false, 0,
                                       "the day DailyBest is of"};
inline constexpr PrefKey DailyBest{"DailyBest", 0, false, 0,
                                   "the best time (milliseconds) of the daily puzzle of "
                                   "DailyBestDate"};
inline constexpr PrefKey DailySolved{"DailySolved", 0, false, 0,
                                     "the last day whose daily puzzle was solved"};
inline constexpr PrefKey DailyStreak{"DailyStreak", 0, false, 0,
                                     "the days in a row, up to DailySolved, whose daily puzzle "
                                     "was solved"};

// The challenge options (challenge::kNoPreview | kNoEdges), absent for none.
inline constexpr PrefKey Challenge{"Challenge", 0, false, 0,
                                   "the challenge options chosen for the next game: 1 no "
                                   "preview, 2 no edges help, 3 both"};
inline constexpr PrefKey GameChallenge{"GameChallenge", 0, false, 0,
                                       "the saved game's challenge options, written with it when "
                                       "there are any (absent: none)"};

inline constexpr std::array<PrefKey, 26> kAll{
    Complexity, Level,        IsLoading,    Backgr,    Povorot,       Music,     Sound,
    Rate,       FirstStart,   CutSeed,      OldSort,   GameTime,      GameMoves, ViewSize,
    Pieces,     NextCutStyle, GameCutStyle, CodeSeed,  DailyGame,     DailyBestDate,
    DailyBest,  DailySolved,  DailyStreak,  Challenge, GameChallenge, GameCode};

// The star for difficulty c and level l: "set_" + c + "_" + l, in plain
// decimal ("set_-1_0" for difficulty -1, level 0).
inline std::string StarKey(int c, int l) {
  return "set_" + std::to_string(c) + "_" + std::to_string(l);
}
// The star of difficulty c for a level given by its key (Settings::LevelKey:
// a bundled level's number, or "p" + an own picture's id).
inline std::string StarKey(int c, const std::string& level) {
  return "set_" + std::to_string(c) + "_" + level;
}

// The best time (milliseconds) and the fewest moves of a finished game of the
// picture `level` (its level key, Settings::LevelKey) cut `columns` x `rows`:
// "best_time_3_6x4", "best_moves_p0123456789abcdef_40x25"; a game with
// challenge options has its own, "_c" and the options' bits after the grid
// ("best_time_3_6x4_c3"). Written only by a finished game, so a store that
// never finished one holds none.
inline std::string ChallengeSuffix(int challenge) {
  return challenge > 0 ? "_c" + std::to_string(challenge) : std::string();
}
inline std::string BestTimePrefix(const std::string& level) { return "best_time_" + level + "_"; }
inline std::string BestTimeKey(const std::string& level, int columns, int rows,
                               int challenge = 0) {
  return BestTimePrefix(level) + std::to_string(columns) + "x" + std::to_string(rows) +
         ChallengeSuffix(challenge);
}
inline std::string BestMovesKey(const std::string& level, int columns, int rows,
                                int challenge = 0) {
  return "best_moves_" + level + "_" + std::to_string(columns) + "x" + std::to_string(rows) +
         ChallengeSuffix(challenge);
}

// True when `key` is one the game reads: a key of kAll or one of the forms
// above (stars, best times, fewest moves). Others are kept but not used.
inline bool IsGameKey(std::string_view key) {
  for (const PrefKey& k : kAll)
    if (key == k.name) return true;
  auto prefix = [&key](std::string_view p) {
    if (key.substr(0, p.size()) != p) return false;
    key.remove_prefix(p.size());
    return true;
  };
  auto number = [&key](bool sign) {
    size_t n = sign && !key.empty() && key.front() == '-' ? 1 : 0;
    const size_t start = n;
    while (n < key.size() && key[n] >= '0' && key[n] <= '9') ++n;
    if (n == start) return false;
    key.remove_prefix(n);
    return true;
  };
  // A level key: a bundled level's number, or "p" + an own picture's id.
  auto level = [&key, &number](char end) {
    if (!key.empty() && key.front() == 'p') {
      size_t n = 1;
      while (n < key.size() && std::isalnum(static_cast<unsigned char>(key[n]))) ++n;
      if (n == 1) return false;
      key.remove_prefix(n);
    } else if (!number(false)) {
      return false;
    }
    return end == 0 ? key.empty() : !key.empty() && key.front() == end;
  };
  const std::string_view whole = key;
  if (prefix("set_")) {
    if (number(true) && prefix("_") && level(0)) return true;
  }
  for (std::string_view form : {"best_time_", "best_moves_"}) {
    key = whole;
    if (prefix(form) && level('_') && prefix("_") && number(false) && prefix("x") &&
        number(false) && (key.empty() || (prefix("_c") && number(false) && key.empty())))
      return true;
  }
  return false;
}

}  // namespace prefs
}  // namespace snapfit
