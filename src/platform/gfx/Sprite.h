#pragma once
// A sprite: a rectangle of a texture, with a pivot and a pixels-per-unit
// scale that give it a size and an origin in world units.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

// A rectangle in texture pixels; (x, y) is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
};

class Sprite final {
 public:
  // Extent of the sprite in world units around its pivot.
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
  };

  // `rect` in pixels of `texture`; `pivot` as a fraction of the rect (0..1,
  // (0.5, 0.5) is its centre). A rect reaching outside the texture is logged
  // and clipped to it; a pixels-per-unit of 0 or less is logged and taken as 100.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                        float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // min = -pivot * size, max = (1 - pivot) * size, size = rect size / pixels per unit.
  Bounds bounds() const;

  std::string name;

 private:
  struct PrivateTag {};

 public:
  Sprite(PrivateTag, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu)
      : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(ppu) {}

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace snapfit
