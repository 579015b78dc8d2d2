#pragma once
// Base of the UI elements that draw (Image, Text): a colour with alpha and
// whether presses on it stay in the UI. The draw collector hands each graphic
// its screen rectangle and adds the quads it makes to the frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

// A clip rectangle in screen pixels (a scroll view's viewport); `on` false clips nothing.
struct UiClip {
  bool on = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool Contains(Vec2 p) const { return !on || (p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1); }
  // This clip narrowed to the rectangle r (screen pixels).
  UiClip Intersect(const Rect& r) const;
};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Presses on this graphic go to the UI (and to the button or scroll view above it).
  bool raycastTarget = true;

  // Appends the quads that draw this graphic in `screenRect` (pixels), its
  // colour multiplied by `tint`; `scale` is the canvas's pixels per unit.
  virtual void Collect(std::vector<ScreenItem>& out, const Rect& screenRect, float scale,
                       Color tint, const UiClip& clip) const = 0;

 protected:
  // Appends `item` with `clip`; an item wholly outside the clip is dropped.
  static void Emit(std::vector<ScreenItem>& out, ScreenItem item, const UiClip& clip);
};

}  // namespace snapfit
