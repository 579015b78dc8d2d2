#pragma once
// A UI image: a sprite (or, without one, a plain colour) stretched over its
// rectangle and multiplied by its colour. Sliced images keep their borders
// at a fixed size and stretch the middle (nine quads), which gives buttons
// and panels rounded corners at any size.
#include <memory>
#include <vector>

#include "platform/gfx/Sprite.h"
#include "platform/ui/Graphic.h"

namespace snapfit {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced };
  // Border widths in sprite pixels.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  };

  // Draws the sprite (or the colour) into the rectangle.
  void Collect(std::vector<ScreenItem>& out, const Rect& screenRect, float scale, Color tint,
               const UiClip& clip) const override;

  // A sliced white rounded rectangle whose corners have `radius` canvas units;
  // the colour gives it its fill.
  void SetRounded(float radius);
  // The shared white rounded-rectangle sprite of SetRounded ("rounded"), with
  // kRoundedRadius pixels of corner on every side.
  static std::shared_ptr<Sprite> RoundedSprite();
  static constexpr int kRoundedRadius = 32;

  std::shared_ptr<Sprite> sprite;  // null: a plain colour
  Type type = Type::Simple;
  Border border;          // sliced only
  float borderScale = 1;  // sliced only: canvas units per border pixel
  // Simple only: fit the sprite into the rectangle without stretching it,
  // centred in the rectangle.
  bool preserveAspect = false;
};

}  // namespace snapfit
