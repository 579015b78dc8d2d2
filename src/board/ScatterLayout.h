#pragma once
// ScatterLayout: where a new board's pieces lie at the start. The part of the
// screen between the bars is divided into a grid of slots, each a piece's
// body and a tab and a half; the view is zoomed so that a tenth more slots
// than pieces fill that part, which makes the pieces as large as the screen
// allows. Each piece takes a slot of its own and is shifted within it by at
// most a quarter of a tab (more where the slots are roomier), so bodies stay
// a tab apart: no two pieces overlap and no tab reaches another body while
// there are slots enough (the largest view may leave too few).
#include "platform/core/Math.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class ScatterLayout final {
 public:
  // The screen the pieces are scattered for: its size in pixels (at least
  // 1), the part of it (pixels, origin bottom left) that no bar covers, and
  // the smallest and largest view sizes (orthographic half heights) the fit
  // may take (0: no limit).
  struct Room {
    float width = 1, height = 1;
    Rect free{0, 0, 1, 1};
    float minViewSize = 0, maxViewSize = 0;
  };

  // Plans the slots for `count` pieces of body `body` with tabs reaching
  // `tab` beyond it (world units); `turns`: pieces lie turned either way.
  ScatterLayout(const Room& room, Vec2 body, Vec2 tab, bool turns, int count);

  int Slots() const { return columns_ * rows_; }
  // Half the size of the area the slots cover (world units, centred on the
  // board): the start view fits it into the room's free part.
  Vec2 Area() const { return area_; }
  // Half the size of the box the piece centres lie in.
  Vec2 CentreBox() const { return centres_; }
  // The centre of a piece in slot `slot` (0..Slots()-1), shifted by the
  // shares `fx`, `fy` (-1..1) of the room the slot leaves.
  Vec2 Centre(int slot, float fx, float fy) const;

 private:
  Vec2 area_{0, 0};
  Vec2 centres_{0, 0};
  Vec2 inner_{0, 0};  // half the size of the slots' grid
  Vec2 pitch_{0, 0};
  Vec2 shift_{0, 0};
  int columns_ = 1, rows_ = 1;
};

}  // namespace snapfit
