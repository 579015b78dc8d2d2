#pragma once
// What every renderer draws for one item, worked out once so that the
// renderers cannot disagree on geometry: a parallelogram in screen pixels and
// the texture coordinates at its corners. Used by the renderers only.
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

// A texture with the texture coordinates at s = 0 / 1 and t = 0 / 1.
// A null texture samples as opaque white.
struct QuadTexture {
  const Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Pixel point p(s, t) = origin + s * axisS + t * axisT for s, t in [0, 1):
// a pixel is covered when its centre lies inside.
struct DrawQuad {
  Vec2 origin, axisS, axisT;
  Shader::Kind kind = Shader::Kind::Sprite;
  QuadTexture main;
  QuadTexture alpha;        // used by the piece shader only
  Color color{1, 1, 1, 1};  // material colour x renderer colour
};

// A box of whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// False when the item draws nothing (no sprite, no or destroyed texture, no area).
bool MakeWorldQuad(const CameraView& view, const DrawItem& item, DrawQuad* out);
// False when the item draws nothing (destroyed texture, no area).
bool MakeScreenQuad(const ScreenItem& item, DrawQuad* out);
// The pixels whose centres lie in the item's clip rectangle, within the screen;
// the whole screen when the item does not clip.
PixelBox ClipBox(const ScreenItem& item, int width, int height);
// The index of the last screen item that paints every pixel of a width x
// height frame with an opaque solid colour (a loading screen, a full-screen
// panel), 0 when none does: what comes before it, and the world, cannot show.
size_t FirstShownScreenItem(const std::vector<ScreenItem>& screen, int width, int height);

}  // namespace snapfit
