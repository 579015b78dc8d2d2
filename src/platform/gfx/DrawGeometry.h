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
  // Piece shader with a magnified point-filtered mask: the mask's texels per
  // screen pixel (at most 0.5), the width of the smooth rim MaskCoverage
  // draws outside the mask's outline. 0: the mask is read as it is.
  float maskSoftness = 0;
  // Piece shade: the mask is read blended between its four nearest texels at
  // every scale (maskSoftness is then 0).
  bool blendMask = false;
};

// The opacity a piece shader draws from a point-filtered mask: the bilinear
// blend `b` of the four texels around the sample (alpha in 0..1) where they
// differ, full inside the outline b = 0.5 and falling to 0 one pixel outside
// it, so that a magnified outline is a smooth curve, not texel steps. Where
// the four agree, their value; where one is neither 0 nor 1 (not a plain
// shape), the nearest texel's, as point filtering reads it. Two masks that are each other's inverse (a tab
// and its hollow) cover every pixel fully between them: one has b >= 0.5.
inline float MaskCoverage(float a00, float a10, float a01, float a11, float fx, float fy,
                          float softness) {
  if (a00 == a10 && a00 == a01 && a00 == a11) return a00;
  auto partial = [](float a) { return a != 0.0f && a != 1.0f; };
  if (partial(a00) || partial(a10) || partial(a01) || partial(a11))
    return fy < 0.5f ? (fx < 0.5f ? a00 : a10) : (fx < 0.5f ? a01 : a11);  // the nearest texel
  const float bottom = a00 + (a10 - a00) * fx;
  const float top = a01 + (a11 - a01) * fx;
  const float b = bottom + (top - bottom) * fy;
  const float c = 1.0f + (b - 0.5f) / softness;
  return c <= 0.0f ? 0.0f : (c >= 1.0f ? 1.0f : c);
}

// A piece shade's opacity: the bilinear blend of the four texels around the
// sample (alpha in 0..1), at (fx, fy) between them.
inline float BlendedTexels(float a00, float a10, float a01, float a11, float fx, float fy) {
  const float bottom = a00 + (a10 - a00) * fx;
  const float top = a01 + (a11 - a01) * fx;
  return bottom + (top - bottom) * fy;
}

// A box of whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// False when the item draws nothing (no sprite, no or destroyed texture, no area).
bool MakeWorldQuad(const CameraView& view, const DrawItem& item, DrawQuad* out);
// The same quad in world units, for a renderer that maps world to screen
// itself as MakeWorldQuad does (each of `corners` (s, t) = (0, 0), (1, 0),
// (0, 1) by WorldToScreen, snapped to 1/256 pixel; the far corner origin +
// axisS + axisT of the snapped ones): `maskSoftness` is 0, since the rim
// depends on the view. False when the item draws nothing.
bool MakeWorldQuadInWorld(const DrawItem& item, DrawQuad* out, Vec2 corners[3]);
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
