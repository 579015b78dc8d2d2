#pragma once
// Settings: the player's choices and progress for the whole run. It keeps no
// copy of the preference store: every getter reads the store and every setter
// writes it at once. It carries the content lists (level pictures, grid size
// per difficulty, backgrounds), applies the music and sound switches to the
// two audio players, and runs the delayed actions and background scene loads
// that must outlive the scene that starts them. The first settings component
// is kept across scene loads; any later one removes itself.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Sprite.h"
#include "settings/Complexity.h"
#include "settings/DailyPuzzle.h"
#include "settings/PieceCount.h"
#include "settings/PuzzleCode.h"

namespace snapfit {

class PlayFonMusic;
class PlayButtonSound;

class Settings final : public Component {
 public:
  // Creation: frame rate, sleep time-out, the kept-settings rule, default switches.
  void Awake() override;
  // First activity: finds the two audio players once and applies both switches.
  void Start() override;
  // Frame tick: when a scene has brought a player of the other kind that
  // replaced a kept one, applies the switch to the new player (it starts
  // muted and would otherwise stay silent with the switch on).
  void Update() override;

  // The kept settings component, or a search of the loaded scenes; logs
  // "Error script class Settings not found in scene <name>!" when there is none.
  static Settings* Instance();

  // "Complexity", -1 (none) when absent.
  Complexity GetComplexity();
  void SetComplexity(Complexity c);
  // "Level", -1 when absent.
  int GetLevel();
  void SetLevel(int l);
  // After a finished picture: records its star and moves on to the next
  // picture, or to the first picture one difficulty higher; after the last
  // picture at heavy clears the choice and returns false. A stored level
  // outside `SpriteLevels` or a stored difficulty outside
  // `SizeFieldComplexity` is taken as nothing chosen: logged, the choice
  // cleared, no star recorded, false.
  bool NextLevel();
  // What NextLevel would return now, changing nothing and logging nothing.
  bool HasNextLevel();
  // Records the star of the stored difficulty and level (none for a chosen
  // count: its scores are its times).
  void SaveScores();
  // The star of difficulty c and level l was earned.
  bool LoadScore(int c, int l);

  // ---- Own pictures and chosen counts ----

  // The key of level l in the store: a bundled level's number ("3"), or "p"
  // and an own picture's id, so its stars and scores stay with the picture
  // whatever its place in the list.
  std::string LevelKey(int l) const;
  // The id of the own picture at level l, or null for a bundled level (or a
  // number outside the list).
  const std::string* OwnIdOf(int l) const;
  // How many of `SpriteLevels` are bundled (they come first).
  int BundledLevels() const { return int(SpriteLevels.size()) - int(OwnIds.size()); }

  // "Pieces": the count last chosen on the count card, kDefaultPieceCount
  // when absent; a stored count that is not offered (damaged, out of range)
  // reads as the nearest one, said once in the log.
  int GetPieces();
  void SetPieces(int count);
  // The grid of difficulty c on level l: the difficulty's grid size, or for
  // `custom` the grid of GetPieces() for the picture's shape (GridOfCount:
  // the own picture's larger copy, in OwnLargeSizes, for a count its stored
  // copy is too small for). (0, 0) when c or l is outside the lists.
  Vec2 SizeFieldOf(Complexity c, int l);
  // The picture the board of difficulty c on level l is cut from: the
  // level's sprite, or its larger copy when SizeFieldOf's grid is of that
  // copy (decoded at the first call and kept until it is handed over; with
  // `handOver` the caller, the board, holds it from then on and the settings
  // share it only while it lives). A larger copy that cannot be read is
  // logged and forgotten: the level's sprite is returned, and SizeFieldOf
  // gives the stored copy's grid from then on. Null when l is outside the list.
  std::shared_ptr<Sprite> BoardPicture(Complexity c, int l, bool handOver = false);
  // c names a game: a grid size of the list, or a chosen count.
  bool HasComplexity(int c) const;

  // A finished game's score: milliseconds played and piece groups taken.
  struct Score {
    int ms = 0;
    int moves = 0;
  };
  // Records a finished game of level l on a `columns` x `rows` grid: the best
  // time and the fewest moves of that picture and size are kept (each on its
  // own). Returns the bests as they stand afterwards.
  // A game with challenge options (`challenge`'s bits) has bests of its own.
  Score SaveResult(int l, Grid grid, Score score, int challenge = 0);
  // The bests of level l at that grid (and challenge options); false when
  // none was finished.
  bool LoadBest(int l, Grid grid, Score& out, int challenge = 0);
  // For the level tile: the bests at the largest grid finished on level l
  // without challenge options.
  bool LoadTileBest(int l, Grid& grid, Score& out);

  // Toggles "music" (0 becomes 1, anything else 0), then UpdMusic.
  void SetMusic();
  // Toggles "sound" likewise, then UpdSound.
  void SetSound();
  // "music" / "sound" equals 1.
  bool GetMusic();
  bool GetSound();
  // Mutes or unmutes the music player found at first activity (if it still exists).
  void UpdMusic();
  // Mutes or unmutes the click player found at first activity (if it still exists).
  void UpdSound();

  bool HasFirstStart();
  void SetFirstStart();
  void SetLoading(bool b);
  bool GetLoading();
  // "Backgr", 0 when absent.
  int GetBackgr();
  void SetBackgr(int l);
  void SetPovorot(bool b);
  bool GetPovorot();
  // "CutSeed": the seed the saved game's board was cut from; Has when stored.
  bool HasCutSeed();
  int GetCutSeed();
  void SetCutSeed(int seed);
  // "OldSort": the saved game's previous order; Has when stored.
  bool HasOldSort();
  int GetOldSort();
  void SetOldSort(int order);
  // "GameTime" and "GameMoves": the milliseconds played and the groups taken
  // in the saved game (0 when absent; a damaged store may hold a negative
  // value, which the board repairs and logs).
  int GetGameTime();
  void SetGameTime(int ms);
  int GetGameMoves();
  void SetGameMoves(int moves);
  // "CutStyle": the style chosen for the next game (CutStyle's number), 0
  // (classic) when absent; a number that names no style is logged and read
  // as 0. Set writes it.
  int GetCutStyle();
  void SetCutStyle(int style);
  // "GameCutStyle": the saved game's style, read likewise; Set writes it for
  // any style but the classic one and removes it for that one, so a classic
  // game's store is as it always was.
  int GetGameCutStyle();
  void SetGameCutStyle(int style);
  // The style the game scene's board cuts with: the saved game's when it is
  // resumed (GetLoading), else the chosen one.
  int GetBoardCutStyle();
  // "Challenge" and "GameChallenge": the challenge options (challenge.h's
  // bits) chosen for the next game and the saved game's, read and written as
  // the cut styles are (bits outside the options are logged and dropped; the
  // saved game's key is removed for none); GetBoardChallenge likewise.
  int GetChallenge();
  void SetChallenge(int bits);
  int GetGameChallenge();
  void SetGameChallenge(int bits);
  int GetBoardChallenge();
  // ---- Puzzle codes ----

  // Makes the puzzle `p` the next game: its picture, a difficulty or count
  // that cuts its grid from that picture here, its rotation option and cut
  // style, and its seed ("CodeSeed", taken by the next new board); the
  // saved game is not resumed. False with the reason in `why` (for the
  // player), changing nothing, when the picture is not on this device or no
  // difficulty or count gives the grid.
  bool ChoosePuzzle(const PuzzleCode::Puzzle& p, std::string& why);
  // The puzzle of level l cut `grid` in `style` from `seed`, with the stored
  // rotation option; false for a level outside the lists.
  bool PuzzleOf(int l, Grid grid, int style, uint32_t seed, PuzzleCode::Puzzle& out);
  // Takes "CodeSeed": true with the seed when one waits (the key goes).
  bool TakeCodeSeed(int32_t& seed);
  // The seed a code left for the next new game, if one waits (the key stays).
  std::optional<int32_t> PendingCodeSeed();
  // Drops a waiting code seed (the chosen game is resumed instead).
  void DropCodeSeed();
  // Makes `seed` the waiting code seed (a kept code game chosen again).
  void SetCodeSeed(int32_t seed);
  // "GameCode": the saved game was cut from a code's seed. Set writes it
  // when true and removes it when false, so other games' stores keep their form.
  bool GetGameCode();
  void SetGameCode(bool fromCode);
  // ---- The daily puzzle ----

  // Makes the daily puzzle of `day` the next game (ChoosePuzzle, the classic
  // cut without turns) and remembers its day ("DailyGame"); false with `why`
  // when there is no bundled picture or difficulty.
  bool ChooseDaily(DailyPuzzle::Date day, std::string& why);
  // The daily puzzle of `day` here.
  DailyPuzzle::Choice DailyOf(DailyPuzzle::Date day) const;
  // A finished game of level l on `grid` cut from `seed` in `ms`: when it is
  // the daily puzzle chosen last, records it for that puzzle's day (however
  // late it is finished): the day's best time and the streak of days in a
  // row. Returns whether it was the daily puzzle.
  bool RecordDaily(int l, Grid grid, uint32_t seed, int ms);
  // What the daily tile shows on `today`: the day's best time (0: not
  // solved), and the days in a row solved up to today or yesterday (0 when
  // the run was broken).
  struct DailyStanding {
    int bestMs = 0;
    int streak = 0;
  };
  DailyStanding DailyStandingOn(DailyPuzzle::Date today);

  // A message for the player from before the menu opened (a bad puzzle code
  // given to the program): kept for the run until the menu takes it.
  static void SetNotice(std::string text);
  static std::string TakeNotice();

  // "ViewSize": the camera's size with the saved game; 0 when none.
  float GetViewSize();
  void SetViewSize(float size);

  // Runs `act` once, `waitTime` seconds of game time from now (never during
  // this call). Runs on this kept component, so it survives scene changes.
  void Delay(float waitTime, std::function<void()> act);
  // Begins loading the scene `nameLevel` in the background at once and on
  // every frame until the switch passes its progress in percent to `call`
  // (100 once the background work is done); never after completion. The
  // scene switches no sooner than one second after this call, and only
  // after a frame on which `call` was given 100, so an indicator fed by it
  // is seen complete before it goes.
  void LoadingLevel(std::string nameLevel, std::function<void(float)> call);

  // `l` indexes `SpriteLevels`; `c` indexes `SizeFieldComplexity`. Callers
  // that index the lists with a stored value check it with these first.
  bool HasLevelIndex(int l) const;
  bool HasComplexityIndex(int c) const;

  // Tests only: forgets the kept settings component and the Instance cache,
  // as at the start of a run.
  static void ResetStatics();

  // Set by the scene set-up: the level pictures; a level number indexes this list.
  std::vector<std::shared_ptr<Sprite>> SpriteLevels;
  // Set by the scene set-up: grid size per difficulty (x columns, y rows), indexed by the
  // value of Complexity.
  std::vector<Vec2> SizeFieldComplexity;
  // The ids of the player's own pictures, in the order they were added: the
  // last OwnIds.size() entries of SpriteLevels (set by the start-up scene and
  // the menu when a picture is added or removed).
  std::vector<std::string> OwnIds;
  // The size in pixels of the larger copy of the own pictures that have one,
  // by id (set with OwnIds from the picture store's entries).
  std::map<std::string, Vec2> OwnLargeSizes;
  // Set by the scene set-up: the backgrounds; a background number indexes this list.
  std::vector<std::shared_ptr<Sprite>> SpriteBackgrounds;
  // The kept settings object (its transform is the kept transform); while it
  // is set, any further settings component removes itself.
  static Ref<SceneObject> setingTransform;

 private:
  // A stored level or difficulty no game writes (Level -7) logged and
  // cleared as nothing chosen; at creation.
  void ClearImpossibleChoice();
  // "rate" when present, else 0.
  int HasRateQ();
  void SaveScore(int c, int l);
  Routine DelayImpl(float waitTime, std::function<void()> act);
  Routine ProgressState(std::string nameLevel, std::function<void(float)> call);
  // The grid of `count` pieces on level l, and whether it is cut from the
  // own picture's larger copy.
  CountGrid CountGridOf(int count, int l);

  static Ref<Settings> settings;  // cache of Instance
  Ref<PlayFonMusic> playFonMusic;
  Ref<PlayButtonSound> playButtonSound;
  // A player was found at first activity: replacements of it are followed.
  bool followMusic_ = false;
  bool followClick_ = false;
  // The last stored count that was not offered, once logged.
  std::optional<int> loggedPieces_;
  // The larger copy last decoded, of the own picture `largeId_`: held until
  // a board takes it, then shared while the board lives.
  std::string largeId_;
  std::shared_ptr<Sprite> largeHeld_;
  std::weak_ptr<Sprite> largeShared_;
};

}  // namespace snapfit
