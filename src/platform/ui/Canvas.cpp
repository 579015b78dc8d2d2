/*
 * Derives the canvas scale from the current screen and the public fields on each call, caching
 * nothing, so a resized window or an edited field takes effect at once.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/gfx/Screen.h"
#include "platform/ui/UiSetup.h"

namespace snapfit {

void Canvas::Awake() {
  if (Engine* e = Engine::TryCurrent()) InstallUi(*e);
}

float Canvas::ScaleForScreen(float w, float h) const {
  if (scaleMode == ScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  // Falling back to 1 keeps zero sizes out of the logarithms and size() from dividing by 0.
  if (!(w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
  const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  switch (scaleMode) {
    case ScaleMode::Expand:
      return std::min(sx, sy);
    case ScaleMode::Shrink:
      return std::max(sx, sy);
    default: {
      const float m = Clamp(matchWidthOrHeight, 0, 1);
      // Blending logarithms lets opposite ratios cancel: sx 2 and sy 0.5 at m 0.5 give 2^0 = 1.
      return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
    }
  }
}

float Canvas::scaleFactor() const {
  return ScaleForScreen(float(Screen::width()), float(Screen::height()));
}

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  return {float(Screen::width()) / s, float(Screen::height()) / s};
}

}  // namespace snapfit
