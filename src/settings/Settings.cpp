/*
 * Keeps the player's choices, the game in progress and the results in the Prefs store, mostly
 * through Read and Write with a PrefKey that also gives the value for an absent key. Awake lets
 * one object live on across scenes and tidies the store; Start and Update keep the sound players
 * in step with the mute choices. A difficulty and a level index name a game, and the custom
 * difficulty gets its grid from a piece count and the picture's size. Puzzle codes and the daily
 * puzzle both go through ChoosePuzzle, which writes the choices and leaves a seed to be taken
 * once.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "board/CutStyle.h"
#include "content/Content.h"
#include "settings/Challenge.h"
#include "settings/PictureStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/Prefs.h"
#include "settings/PrefKeys.h"

namespace snapfit {
namespace {

constexpr int kSleepTimeoutSeconds = 60;

Prefs& Store() { return Prefs::Global(); }

// whenAbsent is what a missing key reads as; `initial`, which Awake writes for some keys, is a
// separate value.
int Read(const PrefKey& key) { return Store().GetInt(key.name, key.whenAbsent); }
void Write(const PrefKey& key, int value) { Store().SetInt(key.name, value); }
// Present and non-zero.
bool ReadBool(const PrefKey& key) { return Store().GetInt(key.name, 0) != 0; }

// A key of the store that the game does not read is kept (a later version
// may know it, and a damaged one shows where the damage is), but said once,
// so that a corrupt byte in a key does not silently lose its setting.
void LogUnknownKeys() {
  std::string unknown;
  size_t count = 0;
  for (const auto& [key, value] : Store().All()) {
    if (prefs::IsGameKey(key)) continue;
    // Names the first five keys and counts the rest: seven unknown keys give five names and "and 2
    // more".
    if (++count <= 5) unknown += (unknown.empty() ? "\"" : ", \"") + key + "\"";
  }
  if (count == 0) return;
  if (count > 5) unknown += " and " + std::to_string(count - 5) + " more";
  Log::Error("Settings: the preferences hold " + std::to_string(count) +
             (count == 1 ? " key" : " keys") + " the game does not know (" + unknown +
             "); kept as they are and not used");
}

}  // namespace

Ref<SceneObject> Settings::setingTransform;
Ref<Settings> Settings::settings;

void Settings::Awake() {
  Application::SetTargetFrameRate(Application::kDefaultFrameRate);
  Application::SetSleepTimeout(kSleepTimeoutSeconds);
  // The first object to wake registers itself; a later one destroys itself and must return here,
  // or it would take over the static reference and go through the store again.
  if (setingTransform) {
    Destroy(&gameObject());
    return;
  }
  DontDestroyOnLoad(&gameObject());
  setingTransform = &gameObject();
  LogUnknownKeys();
  ClearImpossibleChoice();

  // Only absent keys are written, so a player's own mute choice survives each start.
  for (const PrefKey* key : {&prefs::Music, &prefs::Sound})
    if (!Store().HasKey(key->name)) Write(*key, key->initial);
  // An absent "rate" becomes 0; a present one is left as it is.
  if (HasRateQ() != -1 && !Store().HasKey(prefs::Rate.name))
    Write(prefs::Rate, prefs::Rate.initial);
}

void Settings::ClearImpossibleChoice() {
  // Below "none" (-1) the game writes no level, and no difficulty but the
  // chosen count's: such a value (a damaged store) would be taken for a
  // choice, so it is cleared.
  auto impossible = [](const PrefKey& key, int v) {
    // A level of -1 stays and -2 is cleared. Values past the end of the lists pass here and are
    // caught by the index tests, such as those in NextLevel.
    return &key == &prefs::Level ? v < -1 : v < -1 && v != int(Complexity::custom);
  };
  for (const PrefKey* key : {&prefs::Complexity, &prefs::Level}) {
    if (!Store().HasKey(key->name)) continue;
    const int v = Store().GetInt(key->name);
    if (!impossible(*key, v)) continue;
    Log::Error("Settings: " + Store().path() + ": the stored " + key->name + " " +
               std::to_string(v) + " is no choice the game makes; it is cleared as nothing chosen");
    Write(*key, key->whenAbsent);
  }
}

void Settings::Start() {
  playFonMusic = PlayFonMusic::Instance();
  playButtonSound = PlayButtonSound::Instance();
  followMusic_ = bool(playFonMusic);
  followClick_ = bool(playButtonSound);
  // Applies the stored choices to the players just found; with no player these calls do nothing.
  UpdMusic();
  UpdSound();
}

void Settings::Update() {
  // The kept players' objects are known to their classes, so following a
  // replacement costs no search. Only a player found at first activity is
  // followed.
  if (followMusic_)
    if (SceneObject* kept = PlayFonMusic::musicTransform.get()) {
      PlayFonMusic* p = playFonMusic.get();
      // True when the known player is gone or sits on another object than the kept one. The
      // replacement is then given the stored mute choice at once.
      if (!p || &p->gameObject() != kept) {
        playFonMusic = kept->GetComponent<PlayFonMusic>();
        UpdMusic();
      }
    }
  if (followClick_)
    if (SceneObject* kept = PlayButtonSound::musicTransform.get()) {
      PlayButtonSound* p = playButtonSound.get();
      if (!p || &p->gameObject() != kept) {
        playButtonSound = kept->GetComponent<PlayButtonSound>();
        UpdSound();
      }
    }
}

Settings* Settings::Instance() {
  return LookupInstance(settings, "Error script class Settings not found in scene ");
}

Complexity Settings::GetComplexity() { return Complexity(Read(prefs::Complexity)); }
void Settings::SetComplexity(Complexity c) { Write(prefs::Complexity, int(c)); }
int Settings::GetLevel() { return Read(prefs::Level); }
void Settings::SetLevel(int l) { Write(prefs::Level, l); }

// Marks the current game as solved, then steps to the next picture, or after the last picture to
// the first one of the next difficulty. With 10 pictures, level 9 of difficulty 0 leads to level 0
// of difficulty 1. False means there is no next game and the choice has been cleared.
bool Settings::NextLevel() {
  const int c = int(GetComplexity());
  const int l = GetLevel();
  // A level without a difficulty is accepted, but a bad level or an unknown difficulty is not.
  // This must come before SaveScore, which would otherwise store a star under a key of no real
  // game.
  if (!HasLevelIndex(l) || (c != int(Complexity::none) && !HasComplexity(c))) {
    Log::Error("Settings: NextLevel - the stored difficulty " + std::to_string(c) + " and level " +
               std::to_string(l) + " are not a game of the " + std::to_string(SpriteLevels.size()) +
               " pictures and " + std::to_string(SizeFieldComplexity.size()) +
               " difficulties; taking them as nothing chosen and going back to the menu");
    SetComplexity(Complexity::none);
    SetLevel(-1);
    return false;
  }
  // Uses the values read above, before the steps below overwrite the stored choice.
  SaveScore(c, l);
  if (l < int(SpriteLevels.size()) - 1) {
    SetLevel(l + 1);
    return true;
  }
  // A chosen count runs through the pictures once, like the last difficulty.
  if (c == int(Complexity::heavy) || c == int(Complexity::custom)) {
    SetComplexity(Complexity::none);
    SetLevel(-1);
    return false;
  }
  // From none (-1) this gives 0, the first difficulty.
  SetComplexity(Complexity(c + 1));
  SetLevel(0);
  return true;
}

// Answers what NextLevel would return without writing anything. It repeats that method's tests, so
// a change to the order of play belongs in both.
bool Settings::HasNextLevel() {
  const int c = int(GetComplexity());
  const int l = GetLevel();
  if (!HasLevelIndex(l) || (c != int(Complexity::none) && !HasComplexity(c))) return false;
  if (l < int(SpriteLevels.size()) - 1) return true;
  return c != int(Complexity::heavy) && c != int(Complexity::custom);
}

void Settings::SaveScores() { SaveScore(int(GetComplexity()), GetLevel()); }

void Settings::SaveScore(int c, int l) {
  // A game by piece count earns no star: stars are kept for the fixed difficulties. Its time and
  // moves are kept by grid in SaveResult.
  if (c == int(Complexity::custom)) return;
  Store().SetInt(prefs::StarKey(c, LevelKey(l)), 1);
}

bool Settings::LoadScore(int c, int l) {
  return Store().GetInt(prefs::StarKey(c, LevelKey(l)), 0) != 0;
}

// The part of a store key that names the picture. A bundled one goes by its index, "3"; an own one
// by "p" and its id, so its results do not depend on its place in the list and cannot be mixed up
// with an index.
std::string Settings::LevelKey(int l) const {
  if (const std::string* id = OwnIdOf(l)) return "p" + *id;
  return std::to_string(l);
}

// Own pictures follow the bundled ones in SpriteLevels, in the order of OwnIds: with 20 bundled
// pictures, level 22 is OwnIds[2]. Null for a bundled or invalid level. The pointer leads into
// OwnIds, so it must not be kept across a change of that list.
const std::string* Settings::OwnIdOf(int l) const {
  const int first = BundledLevels();
  if (l < first || l >= int(SpriteLevels.size()) || first < 0) return nullptr;
  return &OwnIds[size_t(l - first)];
}

int Settings::GetPieces() {
  if (!Store().HasKey(prefs::Pieces.name)) return kDefaultPieceCount;
  const int stored = Read(prefs::Pieces);
  const int offered = kPieceCounts[size_t(NearestCountIndex(stored))];
  // The nearest offered count is returned but not written back. Remembering the last value logged
  // keeps repeated calls from filling the log with the same line.
  if (offered != stored && stored != loggedPieces_) {
    loggedPieces_ = stored;
    Log::Error("Settings: the stored count of pieces " + std::to_string(stored) +
               " is not one the count card offers (" + FormatCount(kPieceCounts.front()) +
               " to " + FormatCount(kPieceCounts.back()) + "); " + FormatCount(offered) +
               " is taken");
  }
  return offered;
}

void Settings::SetPieces(int count) { Write(prefs::Pieces, count); }

// The grid as columns and rows, {0, 0} when the difficulty or level names none. A fixed difficulty
// has the same grid for each picture; a chosen count depends on the picture's shape.
Vec2 Settings::SizeFieldOf(Complexity c, int l) {
  if (c == Complexity::custom) {
    // CountGridOf indexes SpriteLevels without a test, so the level must be checked first.
    if (!HasLevelIndex(l)) return {0, 0};
    const Grid g = CountGridOf(GetPieces(), l).grid;
    return {float(g.columns), float(g.rows)};
  }
  if (!HasComplexityIndex(int(c))) return {0, 0};
  return SizeFieldComplexity[size_t(c)];
}

// Needs a valid level index. The grid follows from the count and the picture's proportions; a
// missing sprite counts as a square.
CountGrid Settings::CountGridOf(int count, int l) {
  const std::shared_ptr<Sprite>& sprite = SpriteLevels[size_t(l)];
  // A stand-in (a preview until the picture is fetched) counts at the
  // picture's own size, so the grid is the one the game will cut.
  const Vec2 size = sprite ? sprite->sourceSize() : Vec2{1, 1};
  // {0, 0} tells GridOfCount that no larger copy is known.
  Vec2 large{0, 0};
  if (const std::string* id = OwnIdOf(l))
    if (const auto it = OwnLargeSizes.find(*id); it != OwnLargeSizes.end()) large = it->second;
  return GridOfCount(count, size.x, size.y, large.x, large.y);
}

// The picture the board is cut from: the list's own sprite, or the larger copy of an own picture
// when the chosen count calls for it. Null for an invalid level. With `handOver` the caller
// becomes the one to keep the large copy alive.
std::shared_ptr<Sprite> Settings::BoardPicture(Complexity c, int l, bool handOver) {
  if (!HasLevelIndex(l)) return nullptr;
  const std::shared_ptr<Sprite>& stored = SpriteLevels[size_t(l)];
  const std::string* id = OwnIdOf(l);
  if (c != Complexity::custom || !id || !CountGridOf(GetPieces(), l).large) return stored;
  std::shared_ptr<Sprite> large;
  // One large copy is remembered at a time. It is reused while held here, or, after a hand-over,
  // while someone else still holds it; the weak pointer finds it without keeping it in memory.
  if (largeId_ == *id) large = largeHeld_ ? largeHeld_ : largeShared_.lock();
  if (!large) {
    large = stored ? PictureStore::Global().LargeSprite(*id, stored->sourceSize()) : nullptr;
    if (!large) {
      // Logged by the store: from now on the count is cut from the stored copy.
      OwnLargeSizes.erase(*id);
      // Forgets the remembered copy too, so that nothing held here stands for a picture whose
      // large copy could not be had.
      largeId_.clear();
      largeHeld_.reset();
      return stored;
    }
    largeId_ = *id;
    largeShared_ = large;
  }
  // After a hand-over just the weak pointer stays, so the large picture's memory is freed as soon
  // as its users let go.
  largeHeld_ = handOver ? nullptr : large;
  return large;
}

// The custom difficulty is valid but has no entry in SizeFieldComplexity, so code that indexes
// that list must ask HasComplexityIndex instead.
bool Settings::HasComplexity(int c) const {
  return HasComplexityIndex(c) || c == int(Complexity::custom);
}

// Time and moves are bettered separately, so the returned best can come from two games: 60000 ms
// with 40 moves kept and 50000 ms with 45 moves new give 50000 ms and 40 moves. Results differ by
// picture, grid and challenge.
Settings::Score Settings::SaveResult(int l, Grid grid, Score score, int challenge) {
  const std::string key = LevelKey(l);
  const std::string timeKey = prefs::BestTimeKey(key, grid.columns, grid.rows, challenge);
  const std::string movesKey = prefs::BestMovesKey(key, grid.columns, grid.rows, challenge);
  Score best = score;
  if (Store().HasKey(timeKey)) best.ms = std::min(best.ms, Store().GetInt(timeKey));
  if (Store().HasKey(movesKey)) best.moves = std::min(best.moves, Store().GetInt(movesKey));
  Store().SetInt(timeKey, best.ms);
  Store().SetInt(movesKey, best.moves);
  return best;
}

bool Settings::LoadBest(int l, Grid grid, Score& out, int challenge) {
  const std::string key = LevelKey(l);
  const std::string timeKey = prefs::BestTimeKey(key, grid.columns, grid.rows, challenge);
  // The time's key decides whether there is a result, as SaveResult writes both together. `out` is
  // untouched when there is none.
  if (!Store().HasKey(timeKey)) return false;
  out.ms = Store().GetInt(timeKey);
  out.moves = Store().GetInt(prefs::BestMovesKey(key, grid.columns, grid.rows, challenge));
  return true;
}

// Finds the best result to show for a picture across all grids it was solved in: the one of the
// grid with the most pieces. `grid` and `out` hold a result only when this returns true.
bool Settings::LoadTileBest(int l, Grid& grid, Score& out) {
  // The keys of this level are "best_time_<key>_<columns>x<rows>".
  const std::string prefix = prefs::BestTimePrefix(LevelKey(l));
  bool found = false;
  const auto& all = Store().All();
  // The store's keys are sorted, so those with this prefix stand together, and the walk can stop
  // at the first one without it.
  for (auto it = all.lower_bound(prefix); it != all.end() && it->first.starts_with(prefix); ++it) {
    int columns = 0, rows = 0;
    char tail = 0;
    // The %c catches anything after the grid: "4x3" converts two fields and is taken, "4x3_1"
    // converts three and is skipped.
    if (std::sscanf(it->first.c_str() + prefix.size(), "%dx%d%c", &columns, &rows, &tail) != 2 ||
        columns < 1 || rows < 1)
      continue;
    const Grid g{columns, rows};
    // On an equal number of pieces the grid met first in key order stays.
    if (!found || g.pieces() > grid.pieces()) {
      grid = g;
      found = LoadBest(l, g, out);
    }
  }
  return found;
}

void Settings::SetMusic() {
  // Writes the new state before UpdMusic, which reads it back from the store.
  Write(prefs::Music, Store().GetInt(prefs::Music.name) == 0 ? 1 : 0);
  UpdMusic();
}

void Settings::SetSound() {
  Write(prefs::Sound, Store().GetInt(prefs::Sound.name) == 0 ? 1 : 0);
  UpdSound();
}

bool Settings::GetMusic() { return Read(prefs::Music) == 1; }
bool Settings::GetSound() { return Read(prefs::Sound) == 1; }

void Settings::UpdMusic() {
  if (PlayFonMusic* p = playFonMusic.get()) p->SetMute(!GetMusic());
}

void Settings::UpdSound() {
  if (PlayButtonSound* p = playButtonSound.get()) p->SetMute(!GetSound());
}

// An absent key gives 0 here, whatever whenAbsent says.
int Settings::HasRateQ() { return Store().HasKey(prefs::Rate.name) ? Read(prefs::Rate) : 0; }

bool Settings::HasFirstStart() { return ReadBool(prefs::FirstStart); }
void Settings::SetFirstStart() { Write(prefs::FirstStart, 1); }
void Settings::SetLoading(bool b) { Write(prefs::IsLoading, b ? 1 : 0); }
bool Settings::GetLoading() { return ReadBool(prefs::IsLoading); }
int Settings::GetBackgr() { return Read(prefs::Backgr); }
void Settings::SetBackgr(int l) { Write(prefs::Backgr, l); }
void Settings::SetPovorot(bool b) { Write(prefs::Povorot, b ? 1 : 0); }
bool Settings::GetPovorot() { return ReadBool(prefs::Povorot); }
// Asked by the key's presence, not by a special value, so a stored 0 counts as a seed.
bool Settings::HasCutSeed() { return Store().HasKey(prefs::CutSeed.name); }
int Settings::GetCutSeed() { return Read(prefs::CutSeed); }
void Settings::SetCutSeed(int seed) { Write(prefs::CutSeed, seed); }
bool Settings::HasOldSort() { return Store().HasKey(prefs::OldSort.name); }
int Settings::GetOldSort() { return Read(prefs::OldSort); }
void Settings::SetOldSort(int order) { Write(prefs::OldSort, order); }
int Settings::GetGameTime() { return Read(prefs::GameTime); }
void Settings::SetGameTime(int ms) { Write(prefs::GameTime, ms); }
int Settings::GetGameMoves() { return Read(prefs::GameMoves); }
void Settings::SetGameMoves(int moves) { Write(prefs::GameMoves, moves); }
namespace {
// A stored cut style: the classic one (0) for a number that names none.
int ReadStyle(const PrefKey& key) {
  const int style = Read(key);
  if (CutStyle::Known(style)) return style;
  Log::Error("Settings - \"" + std::string(key.name) + "\" holds " + std::to_string(style) +
             ", which names no cut style; the classic cut is used");
  return 0;
}
}  // namespace

int Settings::GetCutStyle() { return ReadStyle(prefs::NextCutStyle); }
void Settings::SetCutStyle(int style) { Write(prefs::NextCutStyle, style); }
int Settings::GetGameCutStyle() { return ReadStyle(prefs::GameCutStyle); }
void Settings::SetGameCutStyle(int style) {
  // The classic cut is kept as no key at all, so changing back to it removes what an earlier game
  // stored.
  if (style != 0)
    Write(prefs::GameCutStyle, style);
  else if (Store().HasKey(prefs::GameCutStyle.name))
    Store().DeleteKey(prefs::GameCutStyle.name);
}
// With the loading flag set, the board takes the style stored for the kept game; otherwise the one
// chosen for the next. The two have separate keys, so a new choice does not recut a kept game.
int Settings::GetBoardCutStyle() { return GetLoading() ? GetGameCutStyle() : GetCutStyle(); }

namespace {
// Stored challenge options: the bits of challenge::kAll, others logged and dropped.
int ReadChallenge(const PrefKey& key) {
  const int bits = Read(key);
  if ((bits & ~challenge::kAll) == 0) return bits;
  Log::Error("Settings - \"" + std::string(key.name) + "\" holds " + std::to_string(bits) +
             ", which has bits of no challenge option; only the known ones are used");
  return bits & challenge::kAll;
}
}  // namespace

int Settings::GetChallenge() { return ReadChallenge(prefs::Challenge); }
void Settings::SetChallenge(int bits) { Write(prefs::Challenge, bits & challenge::kAll); }
int Settings::GetGameChallenge() { return ReadChallenge(prefs::GameChallenge); }
void Settings::SetGameChallenge(int bits) {
  // Bits outside kAll do not count: a value with nothing else is treated as no options and removes
  // the key.
  if ((bits & challenge::kAll) != 0)
    Write(prefs::GameChallenge, bits & challenge::kAll);
  else if (Store().HasKey(prefs::GameChallenge.name))
    Store().DeleteKey(prefs::GameChallenge.name);
}
int Settings::GetBoardChallenge() { return GetLoading() ? GetGameChallenge() : GetChallenge(); }

namespace {
// The stem of a bundled level's file ("levels/citrus-fruits.jpg": "citrus-fruits").
std::string StemOf(const std::string& file) {
  // The folder goes first, so a dot in a folder's name is not taken for the extension's. A name
  // without a slash or a dot is kept whole.
  const size_t slash = file.find_last_of('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return name.substr(0, name.find_last_of('.'));
}
}  // namespace

// Describes a game as data for a code. `out` is set only on success. The rotation option is not a
// parameter: it is the player's current setting, so a caller that needs another must set it
// afterwards, as ChooseDaily does.
bool Settings::PuzzleOf(int l, Grid grid, int style, uint32_t seed, PuzzleCode::Puzzle& out) {
  if (!HasLevelIndex(l)) return false;
  PuzzleCode::Puzzle p;
  if (const std::string* own = OwnIdOf(l)) {
    p.own = true;
    p.ownId = *own;
  } else {
    const auto& levels = Content::Global().list().levels();
    // The file names come from the content list, whose length is separate from SpriteLevels, so
    // the index is tested against it as well.
    if (size_t(l) >= levels.size()) return false;
    p.bundled = PuzzleCode::BundledIdOf(StemOf(levels[size_t(l)].file));
  }
  p.columns = grid.columns;
  p.rows = grid.rows;
  p.rotation = GetPovorot();
  p.style = style;
  p.seed = seed;
  out = p;
  return true;
}

// Turns a puzzle back into stored choices. Picture and grid are both resolved before the first
// write, so a refusal leaves the player's earlier choices as they were and gives a sentence in
// `why`.
bool Settings::ChoosePuzzle(const PuzzleCode::Puzzle& p, std::string& why) {
  // The picture: an own one by its id, a bundled one by its stem's id.
  int level = -1;
  if (p.own) {
    for (size_t i = 0; i < OwnIds.size(); ++i)
      if (OwnIds[i] == p.ownId) level = BundledLevels() + int(i);
    if (level < 0) {
      why = "This code is for someone's own picture, which is not on this device: it plays only "
            "where that picture was added.";
      return false;
    }
  } else {
    const auto& levels = Content::Global().list().levels();
    for (size_t i = 0; i < levels.size() && int(i) < BundledLevels(); ++i)
      if (PuzzleCode::BundledIdOf(StemOf(levels[i].file)) == p.bundled) level = int(i);
    if (level < 0) {
      why = "This code is for a picture this version of Snapfit does not have.";
      return false;
    }
  }
  // The grid: a difficulty's, else an offered count's for this picture.
  const Vec2 grid{float(p.columns), float(p.rows)};
  int complexity = 0, pieces = 0;
  bool found = false;
  // Difficulties are tried before counts: a grid that both offer is played as a difficulty, and so
  // can earn a star. The sides are small whole numbers, so comparing floats for equality is exact.
  for (size_t c = 0; c < SizeFieldComplexity.size() && !found; ++c)
    if (SizeFieldComplexity[c].x == grid.x && SizeFieldComplexity[c].y == grid.y) {
      complexity = int(c);
      found = true;
    }
  if (!found) {
    // A count gives different grids for different pictures, so each offered count is worked out
    // for this very picture, and the first that yields the code's grid is taken.
    for (const int count : kPieceCounts) {
      const Grid g = CountGridOf(count, level).grid;
      if (g.columns == p.columns && g.rows == p.rows) {
        complexity = int(Complexity::custom);
        pieces = count;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    why = "This code cuts its picture " + std::to_string(p.columns) + " x " +
          std::to_string(p.rows) + ", which this version of Snapfit does not offer.";
    return false;
  }
  SetLevel(level);
  SetComplexity(Complexity(complexity));
  // Zero means a difficulty matched; the player's last chosen count is then left alone.
  if (pieces > 0) SetPieces(pieces);
  SetPovorot(p.rotation);
  SetCutStyle(p.style);
  // The game on the board stays resumable: the game scene keeps it before
  // the code's own game is cut (a kept game of this very code goes on).
  Write(prefs::CodeSeed, int32_t(p.seed));
  return true;
}

DailyPuzzle::Choice Settings::DailyOf(DailyPuzzle::Date day) const {
  return DailyPuzzle::Of(day, BundledLevels(), int(SizeFieldComplexity.size()));
}

// Builds the day's puzzle and chooses it just as a pasted code would be, so its seed waits under
// the same key.
bool Settings::ChooseDaily(DailyPuzzle::Date day, std::string& why) {
  // Must come before DailyOf, whose result is used as an index into both lists.
  if (BundledLevels() < 1 || SizeFieldComplexity.empty()) {
    why = "There is no bundled picture or difficulty for a daily puzzle.";
    return false;
  }
  const DailyPuzzle::Choice c = DailyOf(day);
  const Vec2 grid = SizeFieldComplexity[size_t(c.difficulty)];
  PuzzleCode::Puzzle p;
  if (!PuzzleOf(c.level, {int(grid.x), int(grid.y)}, 0, c.seed, p)) {
    why = "The daily puzzle's picture is not in the list.";
    return false;
  }
  // PuzzleOf filled in the player's own setting; a daily puzzle is the same for everyone, so
  // rotation is off.
  p.rotation = false;
  if (!ChoosePuzzle(p, why)) return false;
  // Written only once the choice has succeeded. RecordDaily later reads the day from here.
  Write(prefs::DailyGame, day.Number());
  return true;
}

// Counts a finished game as the daily one and updates the day's best time and the streak. False
// means it was not the daily puzzle, and nothing is written. The day is the stored one, not the
// clock's, so a game finished after midnight counts for the day it was chosen for.
bool Settings::RecordDaily(int l, Grid grid, uint32_t seed, int ms) {
  if (!Store().HasKey(prefs::DailyGame.name)) return false;
  const std::optional<DailyPuzzle::Date> day = DailyPuzzle::FromNumber(Read(prefs::DailyGame));
  if (!day || SizeFieldComplexity.empty()) return false;
  const DailyPuzzle::Choice c = DailyOf(*day);
  const Vec2 g = SizeFieldComplexity[size_t(c.difficulty)];
  // The stored day can be left from an earlier choice while another game is played, so picture,
  // grid and seed must all match that day's puzzle.
  if (l != c.level || grid.columns != int(g.x) || grid.rows != int(g.y) || seed != c.seed)
    return false;
  const int number = day->Number();
  // Another day's best is replaced whatever its time; the same day's only by a faster one. After
  // 90000 ms, 80000 replaces it and 95000 does not.
  if (Read(prefs::DailyBestDate) != number || !Store().HasKey(prefs::DailyBest.name) ||
      ms < Read(prefs::DailyBest)) {
    Write(prefs::DailyBestDate, number);
    Write(prefs::DailyBest, ms);
  }
  const int solved = Read(prefs::DailySolved);
  // A second solve on the same day leaves the streak alone. A streak of 4 becomes 5 when the last
  // solved day is the one before, and 1 after a gap; a negative stored value counts as 0.
  // DayBefore is asked, so nothing relies on neighbouring days having neighbouring numbers.
  if (solved != number) {
    const bool onFromYesterday = solved == DailyPuzzle::DayBefore(*day).Number();
    Write(prefs::DailyStreak, onFromYesterday ? std::max(Read(prefs::DailyStreak), 0) + 1 : 1);
    Write(prefs::DailySolved, number);
  }
  return true;
}

Settings::DailyStanding Settings::DailyStandingOn(DailyPuzzle::Date today) {
  DailyStanding out;
  if (Read(prefs::DailyBestDate) == today.Number()) out.bestMs = std::max(Read(prefs::DailyBest), 0);
  const int solved = Read(prefs::DailySolved);
  // A streak last extended yesterday still stands, as today's puzzle can yet be solved. After a
  // longer gap the field keeps its default, though the stored number stays until the next solve.
  if (solved == today.Number() || solved == DailyPuzzle::DayBefore(today).Number())
    out.streak = std::max(Read(prefs::DailyStreak), 0);
  return out;
}

namespace {
// Held in memory only, so a notice does not outlast the program. A static inside a function is
// created at its first use.
std::string& Notice() {
  static std::string notice;
  return notice;
}
}  // namespace

void Settings::SetNotice(std::string text) { Notice() = std::move(text); }
// Leaves an empty text behind, so a notice is handed out once.
std::string Settings::TakeNotice() { return std::exchange(Notice(), std::string()); }

// Hands the seed over once: the key is removed, so the next game is not cut from the same code.
// The unsigned seed is stored as a signed number with the same bits, 4294967295 as -1, and a cast
// restores it. PendingCodeSeed looks without removing.
bool Settings::TakeCodeSeed(int32_t& seed) {
  if (!Store().HasKey(prefs::CodeSeed.name)) return false;
  seed = Read(prefs::CodeSeed);
  Store().DeleteKey(prefs::CodeSeed.name);
  return true;
}

std::optional<int32_t> Settings::PendingCodeSeed() {
  if (!Store().HasKey(prefs::CodeSeed.name)) return std::nullopt;
  return int32_t(Read(prefs::CodeSeed));
}

void Settings::DropCodeSeed() {
  if (Store().HasKey(prefs::CodeSeed.name)) Store().DeleteKey(prefs::CodeSeed.name);
}

void Settings::SetCodeSeed(int32_t seed) { Write(prefs::CodeSeed, seed); }

bool Settings::GetGameCode() { return Read(prefs::GameCode) == 1; }

void Settings::SetGameCode(bool fromCode) {
  if (fromCode)
    Write(prefs::GameCode, 1);
  else if (Store().HasKey(prefs::GameCode.name))
    Store().DeleteKey(prefs::GameCode.name);
}

float Settings::GetViewSize() {
  // Kept bit for bit, so the view comes back to the pixel.
  const int32_t bits = Read(prefs::ViewSize);
  float size = 0;
  // The store holds integers, so the float's bits travel in one: 1.0 is kept as 1065353216. memcpy
  // is the defined way to reinterpret them. Bits that form no positive finite number give 0, which
  // stands for no size.
  std::memcpy(&size, &bits, sizeof size);
  return std::isfinite(size) && size > 0 ? size : 0.0f;
}
void Settings::SetViewSize(float size) {
  const float kept = std::isfinite(size) && size > 0 ? size : 0.0f;
  int32_t bits = 0;
  std::memcpy(&bits, &kept, sizeof bits);
  Write(prefs::ViewSize, bits);
}

void Settings::Delay(float waitTime, std::function<void()> act) {
  StartRoutine(DelayImpl(waitTime, std::move(act)));
}

void Settings::LoadingLevel(std::string nameLevel, std::function<void(float)> call) {
  StartRoutine(ProgressState(std::move(nameLevel), std::move(call)));
}

// The parameters are taken by value so that they live in the coroutine's own frame; references
// could outlive what they point to during the wait.
Routine Settings::DelayImpl(float waitTime, std::function<void()> act) {
  co_await WaitSeconds{waitTime};
  if (act) act();
}

Routine Settings::ProgressState(std::string nameLevel, std::function<void(float)> call) {
  // The load begins at once, so the indicator follows the real work from
  // the first frame instead of a second of unlit segments. An unknown scene
  // gives a load that is complete at once (the engine logs it): the
  // sequence ends without a call and the open scene stays.
  const float calledAt = Time::time();
  std::shared_ptr<AsyncLoad> load = Engine::Current().LoadSceneAsync(nameLevel);
  if (load->isDone()) co_return;
  // The switch waits for the second the screens have always been shown for
  // and for one frame drawn with the indicator complete.
  load->SetAllowSceneActivation(false);
  bool shownComplete = false;
  while (!load->isDone()) {
    // The engine holds a finished background load at 0.9 until the switch.
    const float percent = std::min(load->progress() / 0.9f, 1.0f) * 100.0f;
    // A progress of 0.45 is reported as 50 and 0.9 as 100; the min keeps anything above 0.9 at
    // 100.
    if (call) call(percent);
    // Tests the value left by the frame before, so 100 has been reported and a frame has passed
    // before the switch. A load finished after 0.3 seconds goes on reporting 100 until the full
    // second is over.
    if (shownComplete && Time::time() - calledAt >= 1.0f) load->SetAllowSceneActivation(true);
    shownComplete = percent >= 100.0f;
    co_await NextFrame();
  }
}

// Stored numbers can be negative or too large, so this comes before any cast to size_t, which
// would turn -1 into a huge index.
bool Settings::HasLevelIndex(int l) const { return l >= 0 && l < int(SpriteLevels.size()); }

bool Settings::HasComplexityIndex(int c) const {
  return c >= 0 && c < int(SizeFieldComplexity.size());
}

// Awake takes a set setingTransform as the sign that another Settings lives, so it must be empty
// before a fresh start.
void Settings::ResetStatics() {
  setingTransform.reset();
  settings.reset();
}

}  // namespace snapfit
