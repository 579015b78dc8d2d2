#pragma once
// KeptGames: the games in progress beside the one being played. "GAME.xml"
// stays the file of the game on the board; every other unfinished game is
// kept in the data folder's "games/", one folder per picture and grid:
//
//   games/<level key>_<difficulty>_<columns>x<rows>/
//     GAME.xml   its saved game, byte for byte as it was on the board
//     UNDO.xml   its undo history (when it had one)
//     KEPT.xml   written last: what the preference store held beside the
//                saved game (cut seed, previous order, clock, moves, view),
//                the share joined, the count chosen, when it was left, and
//                the checksum of its GAME.xml
//
// The files of a game are the table kMembers: a file that lives beside
// GAME.xml and pairs with it (UNDO.xml by the saved game's checksum) is
// kept by adding a line there. Each file is written atomically; KEPT.xml
// comes last and names the checksum of the GAME.xml it goes with, so a set
// cut short by a crash is never taken for a game. At most kLimit games are
// kept: the one left longest ago goes, with a log line. All on the main
// thread, with the board's writer flushed first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/Complexity.h"

namespace snapfit {

class Settings;

class KeptGames final {
 public:
  // The most games kept beside the one on the board.
  static constexpr size_t kLimit = 30;

  // A file kept with a game: its name in the data folder and in the game's
  // folder; a required one must be there for the game to be kept at all.
  struct Member {
    const char* name;
    bool required;
  };
  static const std::vector<Member>& Members();
  // The share of `pieces` that `placed` make, in whole percent, below 100
  // until the picture is finished ("37 %" on the tiles and the restart card).
  static int PercentOf(int placed, int pieces);

  // One kept game, as its KEPT.xml says.
  struct Game {
    std::string folder;  // the folder's name under games/
    std::string level;   // the picture's level key (Settings::LevelKey)
    Complexity complexity = Complexity::none;
    int columns = 0, rows = 0;
    int count = 0;  // the count card's choice, for a chosen count
    int placed = 0, pieces = 0;
    int64_t left = 0;  // the order in which the games were left (higher: later)
    int32_t cutSeed = 0;
    int cutStyle = 0;       // CutStyle's number, 0 the classic cut
    int challenge = 0;      // the challenge options' bits
    bool fromCode = false;  // cut from a puzzle code's seed (cutSeed)
    std::optional<int32_t> oldSort;
    int32_t milliseconds = 0, moves = 0;
    float viewSize = 0;
    uint64_t checksum = 0;  // of its GAME.xml
    // PercentOf(placed, pieces).
    int Percent() const { return PercentOf(placed, pieces); }
  };

  // The "games/" folder of the data folder.
  static std::string Folder();
  // The folder name of level l's game at difficulty c (of the grid it has
  // now); "" when l or c is outside the lists.
  static std::string FolderOf(Settings& settings, int l, Complexity c);

  // Every kept game, the one left last first. A damaged KEPT.xml is logged
  // and skipped; the others are listed.
  static std::vector<Game> List();
  // The kept game of level l at difficulty c, if any.
  static std::optional<Game> Find(Settings& settings, int l, Complexity c);
  // The kept game of the picture `levelKey` left last (of difficulty
  // `only` when given), if any.
  static std::optional<Game> LatestOf(const std::string& levelKey,
                                      std::optional<Complexity> only = std::nullopt);
  // The kept game left last whose picture is among the levels, if any;
  // `level` its level number.
  static std::optional<Game> Latest(Settings& settings, int& level);
  // The level number of a level key, -1 when no level has it.
  static int LevelOf(Settings& settings, const std::string& levelKey);

  // Keeps the game "GAME.xml" holds (with the files of Members() and the
  // values the preference store holds beside it) under its picture and
  // grid, replacing what was kept there; then drops the oldest beyond
  // kLimit. False (logged) when there is no game to keep or a write failed;
  // what was kept before then stays.
  static bool Keep(Settings& settings);
  // Stores the choice that names the kept game `g` of level `level`: its
  // level, difficulty and count, cut style, challenges and, for a code's
  // game, its seed; the game scene then goes on with it.
  static void Choose(Settings& settings, int level, const Game& g);
  // Makes the kept game of the stored level and difficulty the one the
  // board resumes: its files copied over "GAME.xml" and the others, its
  // values into the preference store, the resume flag set. False when none
  // is kept (or it is damaged: logged); nothing changed then.
  static bool Take(Settings& settings);
  // Before the game scene builds its board: when "GAME.xml" holds an
  // unfinished game other than the chosen one, it is kept; then the chosen
  // game is taken when kept, else the board starts afresh.
  static void Open(Settings& settings);
  // Forgets the kept game of the game on the board (finished, or started
  // again): the stored level and difficulty, and the style, challenges and
  // code kept with its save.
  static void DropChosen(Settings& settings);
  // Forgets every kept game of the picture `levelKey` (the picture removed);
  // the number dropped.
  static int DropPicture(const std::string& levelKey);

  KeptGames() = delete;
};

}  // namespace snapfit
