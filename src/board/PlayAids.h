#pragma once
// PlayAids: the help the board gives beside the play itself, worked out over
// its pieces (in the board's list order: row by row from the top) and its
// grid, without moving anything: the board moves the pieces, as one move.
// - the piece groups, for the progress counter and the picture's place;
// - the faint preview of the picture at its finished place;
// - Edges: where the loose edge pieces go, in rings around that place;
// - Find: free spots in view for the pieces lying outside it;
// - on touch, the piece nearest to a press that hit none.
#include <utility>
#include <vector>

#include "board/ListPuzzle.h"
#include "board/PieceGroups.h"
#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Puzzle_obj;

class PlayAids final {
 public:
  // A piece's index and the world position it is to go to.
  using Targets = std::vector<std::pair<int, Vec3>>;

  // ---- Groups ----

  // The groups from the pieces' join flags, and a join made since.
  void Rebuild(const std::vector<ListPuzzle>& pieces, int columns);
  void Join(int a, int b) { groups_.Join(a, b); }
  // The groups of more than one piece (see PieceGroups::JoinedGroups).
  int JoinedGroups() const { return groups_.JoinedGroups(); }
  // Pieces joined to the biggest group (0 while nothing is joined; all of
  // them once `complete`).
  int Placed(int pieceCount, bool complete) const;

  // ---- The picture's place and its preview ----

  // The world rectangle where the finished picture lies: on the grid of the
  // biggest group when one exists, else centred on `boardAt`.
  Sprite::Bounds PicturePlace(const std::vector<ListPuzzle>& pieces, Vec2 grid,
                              Vec2 boardAt) const;
  void SetPreview(bool on) { preview_ = on; }
  bool GetPreview() const { return preview_; }
  // Adds `picture`, faint, at `place`, under every piece, while the preview is on.
  void CollectPreview(const Sprite* picture, const Sprite::Bounds& place,
                      std::vector<DrawItem>& world) const;

  // ---- Moving aids ----

  // Every loose edge piece (joined to no other) in rows around the picture's
  // `place`, each near its own side; none when there is no such piece.
  // `extent` gets the box around the place and the rows.
  static Targets EdgeTargets(const std::vector<ListPuzzle>& pieces, Vec2 grid,
                             const Sprite::Bounds& place, Sprite::Bounds* extent);
  // Every loose piece not wholly inside the world rectangle of the view, on
  // a free spot in it where it covers no other piece while spots last.
  static Targets FindTargets(const std::vector<ListPuzzle>& pieces, Vec2 viewMin, Vec2 viewMax);
  // The piece whose body lies nearest to `point`, within `margin` (world
  // units); at the same distance the one drawn on top. Null when none.
  static Puzzle_obj* Nearest(const std::vector<ListPuzzle>& pieces, Vec3 point, float margin);
  // A piece's body size in world units (all pieces share it); 0 without pieces.
  static Vec2 CellSize(const std::vector<ListPuzzle>& pieces);

 private:
  PieceGroups groups_;
  bool preview_ = false;
};

}  // namespace snapfit
