#pragma once
// A sprite: a rectangle of a texture, with a pivot and a pixels-per-unit
// scale that give it a size and an origin in world units.
#include <cstdint>
#include <functional>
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

  // A stand-in shows a small preview of a picture that is not here yet (the
  // browser fetches large pictures when first needed); its pixels per unit
  // are scaled so that its world size is the full picture's already.
  bool standIn() const { return !source_.empty(); }
  // The stand-in's picture file; empty for any other sprite.
  const std::string& source() const { return source_; }
  // The size in pixels of the picture shown: the rect's, or the full
  // picture's for a stand-in.
  Vec2 sourceSize() const { return standIn() ? sourceSize_ : Vec2{rect_.width, rect_.height}; }
  // Makes this sprite the stand-in for `source`, a picture of `fullSize` pixels.
  void MakeStandIn(std::string source, Vec2 fullSize);
  // The full picture is in: from now on the sprite shows `rect` of `texture`
  // at `pixelsPerUnit`, and is a stand-in no more. Every holder of the sprite
  // draws the picture from its next frame.
  void Replace(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit);
  // Asks for the full picture of a stand-in about to be shown (a chosen
  // background); nothing for any other sprite. The content layer installs
  // what fetches it (SetStandInFetcher); the sprite is replaced when it is in.
  static void Fetch(const std::shared_ptr<Sprite>& sprite);
  static void SetStandInFetcher(std::function<void(const std::shared_ptr<Sprite>&)> fetcher);

  // Sprites made, and sprites changed in place (MakeStandIn, Replace), so
  // far, on any thread. While this count stands a sprite's address still
  // names the very sprite it named before, unchanged: no new one can have
  // taken the place of one freed, and none was changed.
  static uint64_t changeCount();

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
  std::string source_;
  Vec2 sourceSize_;
};

}  // namespace snapfit
