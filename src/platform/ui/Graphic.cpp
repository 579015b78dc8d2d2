/*
 * Narrows clip rectangles and drops quads that are empty, transparent or outside the clip before
 * they join the draw list.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace snapfit {

UiClip UiClip::Intersect(const Rect& r) const {
  UiClip c{true, r.x, r.y, r.x + r.width, r.y + r.height};
  if (on) {
    c.x0 = std::max(c.x0, x0);
    c.y0 = std::max(c.y0, y0);
    c.x1 = std::min(c.x1, x1);
    c.y1 = std::min(c.y1, y1);
  }
  // Disjoint rectangles collapse instead of inverting: x0 50 with x1 20 becomes 50 to 50, which
  // contains no point.
  if (c.x1 < c.x0) c.x1 = c.x0;
  if (c.y1 < c.y0) c.y1 = c.y0;
  return c;
}

void Graphic::Emit(std::vector<ScreenItem>& out, ScreenItem item, const UiClip& clip) {
  if (item.x1 <= item.x0 || item.y1 <= item.y0 || item.color.a <= 0) return;
  if (clip.on) {
    if (item.x1 <= clip.x0 || item.x0 >= clip.x1 || item.y1 <= clip.y0 || item.y0 >= clip.y1)
      return;
    item.clip = true;
    item.cx0 = clip.x0;
    item.cy0 = clip.y0;
    item.cx1 = clip.x1;
    item.cy1 = clip.y1;
  }
  out.push_back(item);
}

}  // namespace snapfit
