#pragma once
// TrayStrip: the sorting trays as the screen shows them. The strip lies in a
// rectangle of the screen given each frame (the game screen places it: at
// the bottom in portrait, at the side in landscape); it lays the shown tray's
// pieces in square slots along its long side (one row when it lies across
// the screen, two columns when it stands), scrolls along that side, and tells
// which slot a point is on. Every piece is drawn at the same size on the
// screen whatever the zoom: its own sprites and materials, in the world's
// draw list (the same batched renderer) in a layer above the board, only the
// slots in sight. The strip reads no input: the board hands it the pointer.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "board/ListPuzzle.h"
#include "board/Trays.h"
#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Camera;
class Puzzle_obj;

class TrayStrip final {
 public:
  // The world layers of the strip's back and of its pieces: above every piece.
  static constexpr int kBackLayer = 1 << 20;
  static constexpr int kPieceLayer = kBackLayer + 1;
  // A piece's body takes this share of its slot (its knobs the rest).
  static constexpr float kBodyShare = 0.58f;

  // Where the strip lies (screen pixels, origin bottom left): `back`, all of
  // it, and `slots`, the part the pieces lie in. An empty `slots`: folded.
  // A standing strip has as many columns as slots of about `lanePixels` fit.
  void SetArea(Rect back, Rect slots, float lanePixels = 0);
  bool Shown() const { return slots_.width > 0 && slots_.height > 0; }
  Rect Back() const { return back_; }
  Rect Slots() const { return slots_; }
  // Lies across the screen (a row of slots) rather than standing (columns),
  // by the shape of the whole strip.
  bool Across() const;
  // Slots side by side across the strip, and a slot's side in pixels.
  int Lanes() const;
  float Cell() const;

  bool Contains(Vec2 screen) const;
  bool OnBack(Vec2 screen) const;
  // The scroll of each tray along the strip, pixels from its start (kept
  // within the tray's length for `count` pieces).
  float Scroll(int tray) const;
  void ScrollBy(int tray, float pixels, int count);
  // Brings slot `k` of `tray` into sight.
  void ShowSlot(int tray, int k, int count);
  // The screen centre of slot k of `tray`.
  Vec2 SlotCentre(int tray, int k) const;
  // The slot under a screen point (-1 when none holds a piece), and the place
  // a piece dropped there goes to (0..count).
  int SlotAt(int tray, Vec2 screen, int count) const;
  int InsertAt(int tray, Vec2 screen, int count) const;
  // The slots in sight: [first, last).
  std::pair<int, int> Visible(int tray, int count) const;
  // The slots drawn: those in sight, but standing at the side only the rows
  // wholly in sight, since world drawing cannot be cut at the tabs and
  // buttons that border the strip's ends there.
  std::pair<int, int> Drawn(int tray, int count) const;
  // The distance a pointer moved along the strip (positive: further along).
  float Along(Vec2 delta) const { return Across() ? -delta.x : delta.y; }

  // Adds the strip's back (in the shown tray's colour, lighter when `lit`: the
  // held pieces would go in at their release) and the pieces in sight to the
  // world's draw list, then pieces `held` (indices, held over the strip) again
  // over the strip, where they are, whether or not they would go in.
  void Collect(const Trays& trays, const std::vector<ListPuzzle>& pieces, const Camera& camera,
               const std::vector<int>& held, bool lit, std::vector<DrawItem>& world) const;
  // Adds the five renderers of `piece` centred on `centre`, turned by `turn`,
  // scaled by `s` (its tabs' places too), at `layer` and `order`.
  static void AddPiece(const Puzzle_obj& piece, Vec3 centre, float s, int layer, int order,
                       uint64_t key, std::vector<DrawItem>& world);

 private:
  Rect back_{}, slots_{};
  float lanePixels_ = 0;
  float scroll_[Trays::kCount] = {0, 0, 0, 0};
  // A plain white sprite for the back, made once.
  mutable std::shared_ptr<Sprite> white_;
};

}  // namespace snapfit
