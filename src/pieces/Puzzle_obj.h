#pragma once
// Puzzle_obj: one jigsaw piece. The board cuts its pictures and masks and
// links it to its true neighbours; the piece draws itself with one material
// per renderer (colour from "_MainTex", opacity from "_Alpha"). The board
// reads the pointer and tells the piece what happened: a press (the hit test,
// the taking of its group), the point to follow while its group is taken, a
// release (joining its neighbours when let go close to them) or a cancel. A
// piece taken twice in quick succession turns a quarter turn instead of
// following. The piece reads no input and knows nothing of its board.
//
// A piece group exists only as the neighbour links and join flags. The walks
// over a group (SetDeltaMouse, SetMove, SetPos, SetOrderId) visit depth first,
// sides in the order top, bottom, left, right; they keep their own stack, so a
// group as large as the board cannot overflow the call stack.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {

class Settings;

class Puzzle_obj final : public Component, private TransformWatcher {
 public:
  ~Puzzle_obj() override;
  // First activity (before the piece's first frame tick, after the board has
  // cut it and restored any saved game): reads the rotation option, sets up
  // the body, tab and shade sprites and materials, refreshes the body rectangle.
  void Start() override;

  // ---- The pointer, as the board hands it on (never while paused) ----

  // Every piece at every press: the alignment walk's flags start afresh.
  void OnPress();
  // Hit test on the piece as drawn (HitsShape): when hit and not yet marked
  // for this press, records the group's pointer offsets and returns true (the
  // board then counts the piece as hit).
  bool Upd(Vec3 point);
  // True when the world point lies on the body, turned with the piece, outside
  // its hollows, or on one of its knobs (edges included, x and y only).
  bool HitsShape(Vec3 point) const;
  // Group walk: every member records its offset from `point`.
  void SetDeltaMouse(Vec3 point);
  // The board takes this piece: settles the quarter turn (a lone piece taken
  // twice in quick succession), then marks every member of the group as
  // moved with the pointer.
  void SetMove();
  // While the group is taken (`GetIsDown`), once a frame: moves to `point`
  // (the pointer's world point, none without a camera) plus the offset
  // recorded at the press. A piece that owes a quarter turn makes it instead
  // (when lone and the rotation option is on) and returns true: the board
  // then holds the view still as for a move.
  bool Follow(const Vec3* point);
  // Every piece at every release: a moved piece is let go, joins the
  // neighbours lying close enough and returns true; the others stay where
  // they are. Both refresh the body rectangle.
  bool Release();
  // Every piece when the platform takes the touches away: the group stays
  // where it is, joins nothing and is free for the next press. True when this
  // piece was moved.
  bool Cancel();

  // ---- Body rectangle ----

  // pMax / pMin from the current world position and the size of `Sp`
  // (rotation not considered).
  void UpdPoints();
  // UpdPoints when the rectangle may be out of date: the piece moved (its
  // transform tells it), `Sp` is another sprite, or a sprite changed in place.
  void RefreshPoints();
  // The pieces whose body rectangle went out of date because they moved:
  // each added once when its transform moves after a refresh (the board then
  // refreshes only those, not every piece, on a frame without a press).
  using StaleList = std::vector<Ref<Puzzle_obj>>;
  void ReportStaleTo(std::shared_ptr<StaleList> list) { staleList_ = std::move(list); }
  // The piece moved since its last UpdPoints.
  bool PointsStale() const { return pointsStale_; }

  // ---- Groups ----

  // Alignment walk: places this piece at `position` unless placed since the
  // last press, then lays every joined neighbour one cell away on its grid.
  void SetPos(Vec3 position);
  // Draw-order walk: all renderers of every member get `order`.
  void SetOrderId(int order);
  // This piece alone (not its group): the body, its four tab renderers and its
  // shade get `order`, so the knobs always draw with their body and the piece
  // is drawn whole, above or below any other piece (a null renderer is skipped).
  void SetOwnOrder(int order);
  // Shows or hides the shade: the finished picture lies flat, as cut.
  void ShowShade(bool shown);
  // True when every side that has a neighbour is joined to it and no side
  // without a neighbour claims a join.
  bool HasAllJoin() const;

  // The piece lies in a sorting tray: its renderers are off, no press hits
  // it and no neighbour joins it; its place on the board stays as it was.
  void SetStowed(bool stowed);
  bool IsStowed() const { return stowed_; }

  // Join flags, for the saved game. A Set only ever sets the own flag.
  void SetPzTop() { HasPzTop = true; }
  void SetPzBottom() { HasPzBottom = true; }
  void SetPzLeft() { HasPzLeft = true; }
  void SetPzRight() { HasPzRight = true; }
  bool GetPzTop() const { return HasPzTop; }
  bool GetPzBottom() const { return HasPzBottom; }
  bool GetPzLeft() const { return HasPzLeft; }
  bool GetPzRight() const { return HasPzRight; }
  // Undo: the four join flags exactly as given, so a join taken back comes
  // apart (on both pieces: the board sets each piece's own flags).
  void SetJoins(bool top, bool bottom, bool left, bool right) {
    HasPzTop = top;
    HasPzBottom = bottom;
    HasPzLeft = left;
    HasPzRight = right;
  }

  // Read-only state for the board's dump and for tests.
  bool GetIsDown() const { return isDown; }
  bool GetIsSetMove() const { return isSetMove; }
  bool GetIsPovorot_puzzle() const { return IsPovorot_puzzle; }

  // ---- Fields, in the order of the piece's data model ----

  // Body renderer on the piece's own object (template).
  Ref<SpriteRenderer> SR;
  // Body picture (the piece's cell) and body mask (transparent in the hollows).
  std::shared_ptr<Sprite> Sp;
  std::shared_ptr<Sprite> Alpha;
  // Each side: renderer on a child object (template), tab picture and tab
  // mask (both absent when the side has no tab; cut by the board).
  Ref<SpriteRenderer> SrTopOut;
  std::shared_ptr<Sprite> SpTopOut;
  std::shared_ptr<Sprite> AlphaTopOut;
  Ref<SpriteRenderer> SrBottomOut;
  std::shared_ptr<Sprite> SpBottomOut;
  std::shared_ptr<Sprite> AlphaBottomOut;
  Ref<SpriteRenderer> SrLeftOut;
  std::shared_ptr<Sprite> SpLeftOut;
  std::shared_ptr<Sprite> AlphaLeftOut;
  Ref<SpriteRenderer> SrRightOut;
  std::shared_ptr<Sprite> SpRightOut;
  std::shared_ptr<Sprite> AlphaRightOut;
  // The shade: renderer on a child object (template), drawn under the whole
  // group (an underlay at the group's order), and its shade picture and mask
  // (cut by the board; none: no shade). Loose, a soft shadow round the
  // outline; while the group is held, a larger one fallen down and right.
  Ref<SpriteRenderer> SrShade;
  std::shared_ptr<Sprite> SpShade;
  std::shared_ptr<Sprite> AlphaShade;
  // Shader of all five materials (template).
  std::shared_ptr<const Shader> shader;
  // The true neighbours in the picture grid (board).
  Ref<Puzzle_obj> PzTop;
  Ref<Puzzle_obj> PzBottom;
  Ref<Puzzle_obj> PzLeft;
  Ref<Puzzle_obj> PzRight;

 private:
  // The group is being moved with the pointer.
  bool isDown = false;
  // A quarter turn is owed: the press that took the piece came soon after the
  // previous press that took it.
  bool isPovorot = false;
  // The current press hit the group and the pointer offset is recorded.
  bool isSetMove = false;
  // Alignment walk: placed since the last press, and which links it followed.
  bool isSetNewPos = false;
  bool isSetNewPos_TOP = false;
  bool isSetNewPos_BOTTOM = false;
  bool isSetNewPos_LEFT = false;
  bool isSetNewPos_RIGHT = false;
  // World position minus the pointer's world point at the press (x, y).
  Vec2 delta_mousPos{0, 0};
  // Time of the last press that took the piece while lone, and the longest
  // gap between two such presses that asks for a quarter turn.
  float old_time = 0;
  float max_delta_time = 0.3f;
  // Join flags: joined to the neighbour on that side.
  bool HasPzTop = false;
  bool HasPzBottom = false;
  bool HasPzLeft = false;
  bool HasPzRight = false;
  bool stowed_ = false;
  // The shade is shown (the board hides every shade once the picture is finished).
  bool shadeShown_ = true;

 public:
  // Body rectangle in world space (z is the piece's z), kept by UpdPoints.
  Vec3 pMax;
  Vec3 pMin;

 private:
  Ref<Settings> settings;
  // The rotation option as read at set-up.
  bool IsPovorot_puzzle = false;

  // ---- Private operations ----

  // The shade as loose (false) or held (true): its size, its fall and its
  // strength, the fall straight down and right on the screen however the
  // piece is turned.
  void PlaceShade(bool held);
  // Runs in the transform setter that moved the piece (or its parent).
  void WorldChanged() override;
  bool pointsStale_ = true;
  std::shared_ptr<StaleList> staleList_;  // see ReportStaleTo
  bool watching_ = false;  // its transform tells it of moves
  const Sprite* pointsSprite_ = nullptr;  // `Sp` at the last UpdPoints
  uint64_t pointsSprites_ = 0;            // Sprite::changeCount() then

  // Refreshes the body rectangle at the old place, then moves to `position`.
  void SetNewPos(Vec3 position);
  // At the release of a moved piece: joins the neighbours lying within a
  // fifth of a cell, both upright, then lays the group on this piece's grid.
  void UpdJoin();
  // True when no join flag is set.
  bool IsLone() const { return !HasPzTop && !HasPzBottom && !HasPzLeft && !HasPzRight; }
  // The neighbour on side s (0 top, 1 bottom, 2 left, 3 right) when that side
  // is joined and the link present, else null.
  Puzzle_obj* JoinedNeighbour(int side) const;
};

}  // namespace snapfit
