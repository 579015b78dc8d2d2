/*
 * Reduces a piece's picture to one mean colour and maps a colour to a single number to sort by.
 * MeanColour's result can be passed straight to ColourOrder, as both use sRGB components from 0 to
 * 1. Neither keeps any state.
 */
#include "board/PieceColour.h"

#include <cmath>
#include <numbers>

#include "pieces/Puzzle_obj.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

// Undoes the sRGB curve, since the matrices below expect linear light: 0.5 becomes about 0.214.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Below this chroma (OKLab units) a colour reads as grey.
constexpr float kGreyChroma = 0.03f;

}  // namespace

Color MeanColour(const Puzzle_obj& piece) {
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  const Sprite* picture = piece.Sp.get();
  const Texture* tex = picture ? picture->texture().get() : nullptr;
  const uint8_t* px = tex ? tex->data() : nullptr;
  if (!px) return grey;
  const Sprite* maskSprite = piece.Alpha.get();
  const Texture* maskTex = maskSprite ? maskSprite->texture().get() : nullptr;
  const uint8_t* mask = maskTex ? maskTex->data() : nullptr;
  const Rect r = picture->rect();
  const int w = tex->width(), h = tex->height();
  // Clamping the sprite's rectangle to the texture keeps the reads inside its pixels; an empty
  // overlap ends as grey.
  const int x0 = std::max(int(r.x), 0), y0 = std::max(int(r.y), 0);
  const int x1 = std::min(int(r.x + r.width), w), y1 = std::min(int(r.y + r.height), h);
  // Every second pixel each way is plenty for a mean.
  double sum[3] = {0, 0, 0};
  long count = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      // One x and y index both textures, so a mask of another size is ignored and every pixel
      // counts.
      if (mask && maskTex->width() == w && maskTex->height() == h &&
          mask[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] < 128)
        continue;
      const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++count;
    }
  if (count == 0) return grey;
  const double k = 1.0 / (255.0 * double(count));
  return {float(sum[0] * k), float(sum[1] * k), float(sum[2] * k), 1};
}

float ColourOrder(Color srgb) {
  const float r = Linear(srgb.r), g = Linear(srgb.g), b = Linear(srgb.b);
  // OKLab (Björn Ottosson's matrices).
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  const float L = 0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s;
  const float A = 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s;
  const float B = 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s;
  const float chroma = std::sqrt(A * A + B * B);
  if (chroma < kGreyChroma) return 1.0f + std::clamp(L, 0.0f, 1.0f);
  // Hue from OKLab's red (about 20 degrees) round the circle.
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  // Subtracting the floor wraps negative angles: -0.35 becomes about 5.93, a key near 0.94.
  float hue = std::atan2(B, A) - 0.35f;
  hue -= kTau * std::floor(hue / kTau);
  // The cap keeps rounding from reaching 1, where the greys begin with black.
  return std::min(hue / kTau, 0.999999f);
}

}  // namespace snapfit
