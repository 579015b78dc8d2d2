#pragma once
// How every picture of the content is shown: a sprite over the whole
// texture, pivot in the centre, 100 pixels per world unit.
#include <memory>

#include "platform/core/Math.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

inline constexpr float kPicturePixelsPerUnit = 100.0f;

inline Rect WholeOf(const Texture& tex) {
  return Rect{0, 0, float(tex.width()), float(tex.height())};
}

inline std::shared_ptr<Sprite> PictureSprite(const std::shared_ptr<Texture>& tex) {
  return Sprite::Create(tex, WholeOf(*tex), Vec2{0.5f, 0.5f}, kPicturePixelsPerUnit);
}

}  // namespace snapfit
