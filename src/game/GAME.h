#pragma once
// GAME: the controller of the game scene. On creation it copies the board
// template at the world origin with the chosen picture and grid size and hands
// the copy to the camera controller as the object that panning moves. It fits
// the view to the board when first active and again on its first fixed tick,
// handles the completion of the picture once (view fit, star, advertisement),
// marks the moment at once (a light sweep over the picture, a chime, a buzz),
// gives each move that joins pieces a snap and a short buzz, and on every
// fixed tick passes the move mode to the board and the camera controller and
// holds the camera still while paused and after completion, and from one
// finger and the mouse while a piece moves (two fingers move the view in
// either mode). The game-screen controls reach the board only through it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Sprite.h"
#include "settings/PieceCount.h"
#include "settings/Settings.h"

namespace snapfit {

class LightSweep;
class PinchZoom;
class PlayButtonSound;
class Puzzle_Field;

class GAME final : public Component {
 public:
  // Creation: makes the chosen game the one "GAME.xml" holds (a kept game
  // goes on, another game there is kept first), then builds the board from
  // the stored difficulty and level.
  void Awake() override;
  // First activity: takes the camera controller and the sound player and
  // fits the view.
  void Start() override;
  // Fixed tick: second fit, completion, pause and move mode to camera and board.
  void FixedUpdate() override;

  // The scene's controller: the cached one while it exists, else a search of
  // the loaded scenes; logs an error and returns nullptr when none.
  static GAME* Instance();

  // The game is left unfinished (Back): it is saved now and kept with the
  // other games in progress, so its tile and the menu go on with it.
  void KeepGame();
  // The game is thrown away (Restart confirmed): it is no longer kept.
  void DropGame();
  // The board's moves so far; 0 without a board.
  int GetMoves() const;

  // Pauses or resumes the board; nothing without a board.
  void SetPause(bool b);
  // The board's completion; false without a board.
  bool HasEnd() const;
  // The board's pause; false without a board.
  bool GetPause() const;
  // Move mode: on, a finger pans the view and pieces cannot be taken; two
  // fingers pan and zoom in either mode.
  bool HasMove() const { return IsMove; }
  // Flips the move mode.
  void SetMove() { IsMove = !IsMove; }
  // The board's grid (columns x rows); 0 x 0 without a board.
  Grid GetGrid() const;
  // Once the finished picture is handled: this game's time and moves and the
  // bests of its picture and size (this game included). False before.
  bool GetScore(Settings::Score& last, Settings::Score& bestSoFar) const;
  // The finished game was the daily puzzle (Settings::RecordDaily).
  bool IsDaily() const { return daily_; }
  // The board's challenge options (0 without a board).
  int GetChallenge() const;

  // ---- Play aids of the board, for the game screen (nothing without a board) ----
  // Takes back the last move; false when refused or nothing is left.
  bool Undo();
  bool CanUndo() const;
  void SetPreview(bool on);
  bool GetPreview() const;
  // Gathers the loose edge pieces; the number moved, and the box they lie in.
  int GatherEdges(Vec2* extentMin = nullptr, Vec2* extentMax = nullptr);
  // Centres the view on the world box and zooms to fit it (the camera
  // controller's fit); nothing without one.
  void FitView(Vec2 min, Vec2 max);
  // Brings the loose pieces outside the world rectangle into it; the number moved.
  int FindPieces(Vec2 viewMin, Vec2 viewMax);
  // Pieces joined to the biggest group, and all pieces.
  int GetPlaced() const;
  int GetPieceCount() const;

  // ---- The sorting trays of the board (nothing without a board) ----
  bool TraysOpen() const;
  void SetTraysOpen(bool open);
  int CurrentTray() const;
  void ShowTray(int tray);
  // The pieces in `tray`, and its name ("" when it has none).
  int TrayPieceCount(int tray) const;
  std::string TrayName(int tray) const;
  void SetTrayName(int tray, std::string name);
  // Every loose edge piece into the shown tray; the number put in.
  int EdgesToTray();
  // The shown tray ordered by colour; false when refused.
  bool SortTray();

  // Fits the view to the box around all pieces within the part `area` of
  // the screen (pixels), e.g. beside the end-of-level card; over `seconds`
  // of glide when above 0, else at once.
  void FitViewIn(Rect area, float seconds = 0);

  // The puzzle code of this game (PuzzleCode): its picture, grid, rotation
  // option, cut style and seed; empty without a board or a stored level.
  std::string PuzzleCodeText();

  // Set by the scene set-up: the board's template, an object carrying a Puzzle_Field.
  PrefabRef PuzzleField;
  // Set by the scene set-up: the game screen's top bar, which covers the top
  // of the view; the board scatters its pieces below it (none: nothing covered).
  Ref<SceneObject> TopBar;
  // Set by the scene set-up: the bar of play aids along the bottom of the view.
  Ref<SceneObject> BottomBar;
  // Set by the scene set-up, may be empty: the trays' strip (all of it, and
  // the part its pieces lie in); the camera controller leaves it alone.
  Ref<SceneObject> TrayArea;
  Ref<SceneObject> TraySlots;
  // Set by the scene set-up, may be empty: the light that sweeps over the
  // finished picture.
  Ref<LightSweep> Sweep;
  // How long the phone buzzes when pieces snap together, and at the finish.
  int SnapVibrateMs = 15;
  int FinishVibrateMs = 60;

 private:
  // The board's call after a move that joined pieces: a snap and a buzz, or
  // the finish when the move completed the picture.
  void OnJoined();
  // The moment the picture is finished, once: the view fitted to it below
  // the top bar, the light sweep, the chime and a longer buzz.
  void MarkFinish();
  // Fits the view to the box around all pieces, when board and camera
  // controller exist.
  void ResetCam();
  // The view at the start: a new board's scatter area between the bars, a
  // resumed one's saved view (its pieces are where they were left), else
  // fitted as ResetCam does.
  void StartCam();

  // The completion of this board has been handled.
  bool is_end_go = false;
  // The first fixed tick is still to come.
  bool is_first = true;
  // Move mode.
  bool IsMove = false;
  // The finish has been marked (MarkFinish ran).
  bool finish_marked = false;
  // The stored difficulty or level lies outside the content lists: no board
  // was built and the menu is loaded at first activity.
  bool back_to_menu = false;
  // The finished game's score and the bests after it, once has_score.
  bool has_score = false;
  bool daily_ = false;  // the finished game was the daily puzzle
  Settings::Score score;
  Settings::Score best;

  static inline Ref<GAME> game;
  Ref<Settings> settings;
  Ref<PinchZoom> pinchZoom;
  Ref<PlayButtonSound> sounds;
  Ref<Puzzle_Field> puzzle_Field;
};

}  // namespace snapfit
