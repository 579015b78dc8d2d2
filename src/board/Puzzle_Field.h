#pragma once
// Puzzle_Field: the board. It holds the game's lifecycle and hands each job
// to the class that does it:
// - the cut (PieceCut): at first activity the picture `Sp` becomes a
//   `SizeField` grid of interlocking pieces, copies of `PuzzleObj` with
//   shapes from the one tab image `Mask`, scattered, linked and dealt draw
//   orders;
// - the pointer (PressInput): every frame tick the board reads the press,
//   takes the top hit group (raised to the top draw order), tells it to
//   follow and lets it go at the release or when a second finger lands;
//   the pieces read no input;
// - the files (BoardSave): "GAME.xml" restored when flagged, written at
//   set-up, at every release and at focus and pause changes; the undo
//   history's "UNDO.xml" beside it;
// - the aids (PlayAids): undo step by step, the progress counter, the
//   preview, Edges, Find, and on touch the lift above the finger and the
//   nearest piece to a press. None of them changes GAME.xml;
// - the sorting trays (Trays, drawn and hit by TrayStrip, saved by TraySave
//   beside GAME.xml): a lone piece dragged onto the strip goes into the shown
//   tray, one dragged out of it comes onto the table under the finger; each
//   tray move is one undo step.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardSave.h"
#include "board/CutStyle.h"
#include "settings/Challenge.h"
#include "board/ListPuzzle.h"
#include "board/MoveHistory.h"
#include "board/PlayAids.h"
#include "board/TrayStrip.h"
#include "board/Trays.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

class Puzzle_obj;
class SceneObject;
struct PressInput;
class Settings;

class Puzzle_Field final : public Component {
 public:
  // Creation: registers the board's sections of the state dump.
  void Awake() override;
  // First activity (before the board's first frame tick; the game controller
  // has set `Sp` and `SizeField`): cut, make the pieces, restore a flagged
  // saved game, measure the extent, save. The pieces made here start later
  // in the same step; where a scene loads in steps (the page) the making,
  // the restoration and the pieces' starts are steps before the first draw
  // (IsLoading), in that order.
  void Start() override;
  // Frame tick: reads the pointer; a press takes the top hit group, the taken
  // group follows, a release or a second finger lets it go (its joins made)
  // and saves; completion. The pieces read no input of their own.
  void Update() override;
  // Focus gained or lost: saves unless the picture is complete (a board
  // still loading in steps is first made whole, at once).
  void OnApplicationFocus(bool hasFocus) override;
  // Paused or resumed: as a focus change.
  void OnApplicationPause(bool paused) override;
  // Destruction: waits for the saves still being written and takes in
  // their outcome (a failure is logged and clears the resume flag).
  void OnDestroy() override;

  // ---- For the game controller ----

  // A piece turns: a piece is moving.
  void YesMove() { is_move_puzzle = true; }
  // A moved piece was let go: forget this press's hits; nothing moves.
  void NotMove();
  // A piece hit by the current press is recorded.
  void AddMovePuzzle(SceneObject* ObjPuzzle);
  bool Get_is_move_puzzle() const { return is_move_puzzle; }
  // The picture is complete (once true, stays true).
  bool HasEnd() const { return IsEnd; }
  // The board's pieces are still being made, the game restored or the
  // pieces started in the steps of a stepped load (its first draw waits for
  // them): it takes no press, and a save first makes it whole at once.
  bool IsLoading() const { return making_ != nullptr; }
  // Lower-left and upper-right corners of the extent of all piece bodies, as
  // measured at set-up and at completion, moved with the board since then:
  // the pieces move with it when the view is panned or fitted, so a second
  // fit finds them where they are instead of fitting them twice over.
  Vec2 GetMinPos() const;
  Vec2 GetMaxPos() const;
  bool GetPause() const { return IsPause; }
  void SetPause(bool b) { IsPause = b; }
  // Saves the unfinished game now and waits until "GAME.xml" and what goes
  // beside it are written (the game is about to be kept or left).
  void SaveNow();
  // Move mode of the game controller: true stops piece taking (and the
  // completion check), false allows it.
  void SetMove(bool b) { IsMove = !b; }

  // Time played on this board (paused time not counted), and the piece
  // groups taken; a resumed game goes on from its saved figures.
  int GetPlayMilliseconds() const;
  int GetMoves() const { return moves_; }
  // Why this game earns no star and no best when it is finished: it was
  // restored finished, or with a clock or moves no play can make (fewer
  // moves than the groups it had joined); "" while it may earn them.
  const std::string& NoRecordReason() const { return noRecord_; }
  // The seed the pieces were cut from (kept beside the saved game).
  int32_t GetCutSeed() const { return cutSeed_; }

  // Read-only state for the dump and for tests.
  bool GetIsMove() const { return IsMove; }
  int GetMaxSort() const { return max_sort; }
  int GetOldSort() const { return old_sort; }
  // Every piece in creation order: row by row from the top, so row r,
  // column c is entry r * columns + c.
  const std::vector<ListPuzzle>& GetPuzzles() const { return sr_puzzles; }

  // The saved game's path: the data folder's "GAME.xml".
  static std::string SavePath();
  // The undo history's path: the data folder's "UNDO.xml".
  static std::string UndoPath();

  // ---- Play aids (for the game screen, through the game controller) ----

  // Takes back the last move: every piece it changed goes back to where and
  // how it was (a join taken back comes apart), then the game is saved as
  // after a move. Refused (false) while a piece is taken, while paused, after
  // completion and when there is nothing to take back.
  bool Undo();
  bool CanUndo() const;
  size_t GetUndoCount() const { return history_.size(); }
  // Pieces joined to the biggest group (0 while nothing is joined; all of
  // them once complete), and the number of pieces.
  int GetPlaced() const;
  int GetPieceCount() const { return int(sr_puzzles.size()); }
  // The world rectangle where the finished picture lies: on the grid of the
  // biggest group when one exists, else centred on the board.
  Sprite::Bounds GetPicturePlace() const;
  // The faint picture at its finished place, under the pieces.
  // Refused (kept off) in a game without the preview (Challenge).
  void SetPreview(bool on) { aids_.SetPreview(on && !(Challenge & challenge::kNoPreview)); }
  bool GetPreview() const { return aids_.GetPreview(); }
  // Lays every loose edge piece (not joined to any other) in rows around the
  // picture's place, each near its own side; joined groups and inner pieces
  // stay. One move for undo. Returns the number of pieces moved (refused, 0,
  // when pieces cannot be moved now); `extent` gets the box around the place
  // and the rows.
  int GatherEdges(Sprite::Bounds* extent = nullptr);
  // Brings every loose piece that is not wholly inside the world rectangle
  // `view` into it, each on a free spot where it covers no other piece while
  // spots last. One move for undo. Returns the number of pieces moved.
  int FindPieces(Vec2 viewMin, Vec2 viewMax);
  // How far above the finger `fingerId` a taken group is drawn, in screen
  // pixels: when that finger took it, the lift as far as it has come in
  // (see LiftStartMillimetres), else 0.
  float TouchLift(int fingerId) const;
  // The lift and the press margin in screen pixels, from the screen's density.
  float LiftPixels() const;
  float MarginPixels() const;
  // Adds the preview's picture to the world's draw list while it is on.
  void CollectPreview(std::vector<DrawItem>& world) const;

  // ---- Sorting trays (each change one move for undo, saved like a move) ----

  const Trays& GetTrays() const { return trays_; }
  const TrayStrip& GetStrip() const { return strip_; }
  // The trays' file: the data folder's "TRAYS.xml".
  static std::string TraysPath();
  // Opens or folds the strip; shows tray `tray` in it.
  void SetTraysOpen(bool open);
  void ShowTray(int tray);
  // Names tray `tray` (cut to Trays::kNameMax characters; "" for none).
  void SetTrayName(int tray, std::string name);
  // Puts loose piece `i` into `tray` at place `at` (the end when < 0), from
  // the table or another tray; refused (false) for a piece joined to another
  // or already in that tray, and when pieces cannot be moved now.
  bool PutInTray(int i, int tray, int at = -1);
  // Takes piece `i` out of its tray onto the table at the world point `at`.
  bool TakeFromTray(int i, Vec3 at);
  // Every loose edge piece on the table into the shown tray; the number put in.
  int EdgesToTray();
  // Orders the shown tray by the pieces' mean colours (PieceColour); false
  // when it holds fewer than two pieces.
  bool SortTrayByColour();
  // The world point in the middle of the part of the view the strip leaves.
  Vec3 ViewMiddle() const;
  // Scrolls the shown tray by `pixels` along the strip.
  void ScrollTray(float pixels);
  // Adds the strip to the world's draw list while it is open.
  void CollectTrays(std::vector<DrawItem>& world) const;

  // ---- Texture operations (TextureOps, which says what each does) ----------

  // A quarter turn of a pixel array of the `Mask` texture's size.
  std::vector<Color> RotateTexture(const std::vector<Color>& original, bool clockwise) const;
  // A trunc(_whidh) x trunc(_height) box-averaged copy of `pSource`, alpha made hard.
  static std::shared_ptr<Texture> ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                float _whidh, float _height);
  // A new applied texture, transparent when `_clear`, else opaque black.
  static std::shared_ptr<Texture> GetBlackTextrure2D(int32_t _whidh, int32_t _height, bool _clear);
  // Writes all of `mask` into `original` at (x, y), no blending; applies it.
  static std::shared_ptr<Texture> AddMask(const std::shared_ptr<Texture>& original,
                                          const std::shared_ptr<Texture>& mask, int32_t x,
                                          int32_t y);

  // The tab shapes of the cut of `picture` into `grid` with `mask` made ahead
  // of the board, at once or in parts (PieceCut, which says how).
  static void PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask,
                         const CutStyle& style);
  static std::function<float()> PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                  const Sprite& mask, const CutStyle& style);

  // ---- Set by the scene set-up and the game controller ----

  // The whole picture of the level (game controller). Its texture must be
  // readable and covered by the sprite from pixel (0, 0).
  std::shared_ptr<Sprite> Sp;
  // The tab mask image: one tab pointing right, base on the left edge (scene set-up).
  std::shared_ptr<Sprite> Mask;
  // The piece template (scene set-up).
  PrefabRef PuzzleObj;
  // x columns, y rows, whole numbers (game controller).
  Vec2 SizeField{0, 0};
  // The cut's style: at first activity, with settings, the saved game's
  // when it resumes, else the chosen one (Settings::GetBoardCutStyle).
  CutStyle::Id Style = CutStyle::Id::classic;
  // The game's challenge options (challenge::kNoPreview, kNoEdges), taken at
  // first activity like the style: a banned aid is refused (SetPreview keeps
  // the preview off, GatherEdges moves nothing). Kept with the save.
  int Challenge = 0;
  // On touch: a taken group is drawn this far above the finger, and a press
  // this close to a piece, with none under it, takes the nearest piece.
  float LiftMillimetres = 8;
  float MarginMillimetres = 4;
  // The lift comes in as the finger moves from the first to the second of
  // these distances from where it pressed: a tap leaves the piece where it
  // lies (so a second tap finds it there and turns it), a drag raises it.
  float LiftStartMillimetres = 1;
  float LiftFullMillimetres = 3;
  // The game screen's top bar and its bar of play aids along the bottom
  // (game controller): no piece is scattered under them. None: that side of
  // the screen is free.
  Ref<SceneObject> TopBar;
  Ref<SceneObject> BottomBar;
  // The trays' strip on the game screen (game controller): all of it, and
  // the part its pieces lie in. None: no trays.
  Ref<SceneObject> TrayArea;
  Ref<SceneObject> TraySlots;
  // A press that moves this far on the strip scrolls it or, across it, takes
  // the piece out; two taps this close in time on one piece send it out.
  float TrayDragMillimetres = 2;
  // A slot of a strip standing at the side is about this wide.
  float TrayCellMillimetres = 13;
  float TrayDoubleTapSeconds = 0.35f;
  // A held group of up to this many pieces let go over the strip goes into
  // the tray as loose pieces; a bigger one goes back where it was taken.
  static constexpr size_t kTrayGroupMax = 4;
  // The smallest and largest view sizes the fit may take (the camera
  // controller's minScale and maxScale, game controller); 0: no limit.
  float MinViewSize = 0;
  float MaxViewSize = 0;
  // Called (game controller) once for each move that joined pieces, after
  // every frame tick of the frame it ended in, with the pairs it joined;
  // the finishing move's call comes with HasEnd() already true.
  std::function<void(int pairs)> OnJoined;
  // Called (game controller) once when a board loading in steps has become
  // whole, in its last step, before its set-up save takes the state (the
  // view among it). A board loaded at once does not call it.
  std::function<void()> OnLoaded;

  // The part of the screen (pixels, origin bottom left) between the bars.
  Rect PlayRect() const;
  // For a new board (not a resumed one): the world box the start view fits
  // into PlayRect, the area the pieces were scattered over. False otherwise.
  bool GetStartView(Vec2& min, Vec2& max) const;
  // For a resumed board: the camera's size saved with it (the pieces keep
  // their world places, so that size shows them where they were); 0 otherwise.
  float GetRestoredViewSize() const { return restoredView_; }

  // Half the width and height of the box the piece centres were scattered
  // over (centred on the board), for the dump and tests.
  Vec2 GetScatter() const { return scatter_; }

 private:
  // The benchmarks (bench/bench_board.cpp) time the cut and the saved game alone.
  friend struct BoardBench;
  // And the play aids' benchmarks (bench/bench_aids.cpp) a move's record alone.
  friend struct AidsBench;
  // And the trays' benchmark (bench/bench_draw.cpp) a strip without a screen.
  friend struct TrayBench;

  // The cut: makes every piece of the `SizeField` grid from `Sp` (PieceCut),
  // scattered for this screen between `TopBar` and `BottomBar`, with its
  // pictures, masks, place, turn, links and draw order (once, at set-up):
  // CutField, MakePieces to the end and QueuePixelWrites.
  void CreateField();
  // The cut as data, kept in `making_` for the pieces still to make.
  void CutField();
  // Makes the next pieces of the cut until `seconds` have gone (at least
  // one); true once all are made.
  bool MakePieces(double seconds);
  // Hands the cut's pixel writes to the engine as work before the draw.
  void QueuePixelWrites();
  // The rest of the set-up on the made pieces: the trays, a flagged saved
  // game restored, the extent measured, the aids, the undo history.
  void RestorePlay();
  // In a stepped load, starts the next held pieces until `seconds` have gone
  // (at least one); true once all have started and the load is over.
  bool StartPieces(double seconds);
  // Runs what is left of a stepped load at once.
  void FinishLoad();
  struct Making;
  std::shared_ptr<Making> making_;  // see IsLoading
  // Writes "GAME.xml" and sets the resume flag; a failure is logged as
  // "SaveGAME - ..." and clears the flag.
  void SaveGAME();
  // Restores "GAME.xml" onto the fresh cut; a failure is logged as
  // "LoadGAME - ..." and leaves what was applied before it.
  void LoadGAME();
  // After a restoration: a finished picture, or a clock or moves that no
  // play can make, earn this game no record (logged once, the impossible
  // figures repaired to the least possible).
  void CheckRestoredPlay();
  // A press: the top piece hit (on touch, else the nearest within the
  // margin) is taken with its group, raised and marked as moved.
  void TakeAt(const PressInput& in);
  // The pointer handed on to the pieces: on a frame with a press, a release
  // or a cancel (and after a piece was taken otherwise) to every piece in
  // order (the press's fresh walk, a cancel, a release with its joins, the
  // taken group following); on the other frames only the held group follows.
  // Body rectangles refreshed where a piece moved.
  void MovePieces(const PressInput& in);
  // The held pieces follow; the pieces that moved get their rectangles again.
  bool MoveHeld(const Vec3* point);
  // Lowers the previously raised group and raises the group of `ObjTop`.
  void UpdateSort(SceneObject* ObjTop);
  // Completion: every piece has all its sides joined.
  void UpdHasEnd();
  // Takes the group of `po` (SetMove); the next step walks every piece and
  // finds the held group again.
  void TakeGroup(Puzzle_obj* po);
  // Min_pos / Max_pos from every piece's refreshed body rectangle.
  void UpdMinMaxPos();

  // ---- Play aids ----
  // The move that began (history snapshot) has ended: record it, count the
  // new joins, save the history.
  void EndMove();
  // Ends the move after every frame tick of this frame.
  Routine EndMoveAfterTicks();
  int Columns() const { return std::max(int(SizeField.x), 1); }
  // The aids that move pieces may run now.
  bool CanMovePieces() const;
  // Moves the pieces of `targets` (index, world position) as one move.
  void MoveAsOne(const PlayAids::Targets& targets);

  // ---- Sorting trays ----
  // The strip's place on the screen now.
  void PlaceStrip();
  // The pointer on the strip: a press there is the strip's (a scroll, a
  // piece taken out, a tap); true when the strip has this frame's pointer.
  bool TrayInput(PressInput& in);
  // A held piece, or a group of up to kTrayGroupMax, let go over the strip
  // goes into the shown tray at the place under the pointer (a group's pieces
  // in reading order, unjoined), each back at its place on the board from
  // before the move; a bigger group goes back to where it was taken.
  bool DropIntoTray(const PressInput& in);
  // The pieces held now, in index order (reading order).
  std::vector<int> HeldPieces() const;
  // Whether held pieces `down` would go into a tray at their release: one
  // loose piece, or a whole group of up to kTrayGroupMax, taken this move.
  bool HeldGoesInTray(const std::vector<int>& down) const;
  // Takes slot `slot` of the shown tray out and holds it under the pointer.
  void TakeOutHeld(int slot, const PressInput& in);
  // Runs `change` as one move for undo (the trays before it go in the
  // record), then saves.
  template <class Change>
  void TrayMove(Change change);
  // Every piece's stowed flag from the trays.
  void SyncStowed();
  Trays trays_;
  TrayStrip strip_;
  struct TrayPress {
    bool on = false;
    int finger = -1;
    Vec2 from{0, 0}, last{0, 0};
    int slot = -1;
    bool scrolling = false;
  } trayPress_;
  int lastTapPiece_ = -1;
  float lastTapTime_ = -1e9f;

  MoveHistory history_;
  PlayAids aids_;
  // A release started EndMoveAfterTicks and it has not run yet.
  bool endMoveScheduled_ = false;

  // ---- Saving in the background ----
  // Saves after every frame tick of this frame.
  Routine SaveAfterTicks();
  // Takes in the outcome of the saves written since the last call.
  void CollectSaves();
  // Waits until every save asked for so far is written, then collects.
  void FinishSaves();
  // Builds a part of the save begun in parts, a call a frame; written once whole.
  void StepPartSave();
  // Builds and writes the rest of a save begun in parts now (the end, the board's end).
  void FinishPartSave();
  // A release started SaveAfterTicks and it has not run yet.
  bool saveScheduled_ = false;
  // The drop's save where no thread builds it: a part a frame, until written.
  std::function<bool(double)> partSave_;
  BoardSave save_;
  // The finger that took the moving group, -1 for the mouse; where it
  // pressed, and the farthest it has been from there since (screen pixels).
  int liftFinger_ = -1;
  Vec2 liftFrom_{0, 0};
  float liftReach_ = 0;

  bool IsEnd = false;
  bool is_move_puzzle = false;
  bool IsPause = false;
  bool IsMove = true;
  std::vector<ListPuzzle> sr_puzzles;
  // What the step of a frame without a press, release or cancel touches:
  // the pieces held (in creation order) and those that moved since their
  // body rectangle was refreshed (the pieces add themselves). A full step
  // (every piece) comes first and whenever a group was taken or a sprite
  // changed anywhere; it finds the held ones again.
  std::vector<Ref<Puzzle_obj>> held_;
  std::shared_ptr<Puzzle_obj::StaleList> stale_ = std::make_shared<Puzzle_obj::StaleList>();
  bool fullStep_ = true;
  uint64_t spritesSeen_ = 0;  // Sprite::changeCount() at the last full step
  // A piece found not wholly joined, looked at first by the completion check.
  size_t openPiece_ = 0;
  // Each piece's place in a sort by colour (ColourOrder of its mean
  // colour), like sr_puzzles: taken once its pixels are written, since the
  // GL renderer frees the pictures' CPU pixels once they are uploaded.
  std::vector<float> colourKeys_;
  // Body order given back to the group that leaves the top; -1 before the first raise.
  int32_t old_sort = -1;
  // The top order: columns x rows.
  int32_t max_sort = -1;
  // Pieces hit by the current press, in the order they were hit.
  std::vector<Ref<Puzzle_obj>> sel_puzzles;
  Vec2 scatter_{0, 0};
  // Half the size of the area the pieces were scattered over, around the board.
  Vec2 startArea_{0, 0};
  Vec2 Min_pos{0, 0};
  Vec2 Max_pos{0, 0};
  // The board's world position when the extent was measured.
  Vec3 measuredAt_{};
  double playSeconds_ = 0;
  int moves_ = 0;
  // A saved game of this board was applied (its clock and moves are taken).
  bool restored_ = false;
  // See NoRecordReason.
  std::string noRecord_;
  // The camera's size saved with it; 0 when none was.
  float restoredView_ = 0;
  Ref<Settings> settings;
  // The cut's own generator and its seed: every draw of the cut comes from
  // it, so the same seed cuts the same board (kept in "CutSeed").
  RandomGenerator cut_;
  int32_t cutSeed_ = 0;
};

}  // namespace snapfit
