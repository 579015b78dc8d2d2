/*
 * Turns, resizes, fills and block-writes pixels. The turn works on a plain colour array and takes
 * just the size from the mask; the others work on a Texture, setting its pixels first and calling
 * Apply last. Unusable input is logged and answered with a transparent result or, in AddMask, with
 * `original` as it came.
 */
#include "board/TextureOps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

// The resize's window arithmetic fixes the tab shapes pixel for pixel: keep
// every product and sum a separately rounded single-precision operation.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace snapfit {

std::vector<Color> TextureOps::RotateTexture(const std::vector<Color>& original,
                                             const Texture* mask, bool clockwise) {
  const size_t L = original.size();
  std::vector<Color> result(L, Color{0, 0, 0, 0});
  if (!mask) {
    Log::Error(
        "Puzzle_Field::RotateTexture - the board has no Mask texture; "
        "returning a transparent array");
    return result;
  }
  const int w = mask->width(), h = mask->height();
  // The loop reads and writes w * h places, so a shorter array would be indexed past its end. In a
  // longer one the places beyond stay transparent.
  if (L < size_t(w) * size_t(h)) {
    Log::Error("Puzzle_Field::RotateTexture - array of " + std::to_string(L) +
               " colours is smaller than the Mask texture (" + std::to_string(w) + "x" +
               std::to_string(h) + "); returning a transparent array");
    return result;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t index = size_t(y) * size_t(w) + size_t(x);
      // Reading from the back is the half turn. On a 3 x 2 mask with 6 colours, (0, 0) lands at
      // place 0 * 2 + 1 = 1, the lower right of the 2 wide result; it takes colour 0
      // counter-clockwise and colour 5, the old upper right, clockwise.
      const size_t source = clockwise ? L - 1 - index : index;
      result[size_t(x) * size_t(h) + size_t(h - 1 - y)] = original[source];
    }
  }
  return result;
}

std::shared_ptr<Texture> TextureOps::ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                   float _whidh, float _height) {
  const int outW = int(_whidh), outH = int(_height);  // trunc
  auto result = Texture::Create(outW, outH);
  if (!pSource || pSource->destroyed() || pSource->width() <= 0 || pSource->height() <= 0) {
    Log::Error(
        "Puzzle_Field::ResizeTexture - no readable source texture; "
        "returning a transparent texture");
    result->Apply();
    return result;
  }
  const std::vector<Color> src = pSource->GetPixels();
  const float sw = float(pSource->width()), sh = float(pSource->height());
  const int N = result->width() * result->height();
  std::vector<Color> out(size_t(N > 0 ? N : 0));

  const float px = sw / _whidh;
  const float py = sh / _height;
  for (int i = 0; i < N; ++i) {
    const float X = std::fmod(float(i), _whidh);
    const float Y = std::floor(float(i) / _whidh);
    const float cx = (X / _whidh) * sw;
    const float cy = (Y / _height) * sh;
    // The window is widened to whole pixels, so one narrower than a pixel still covers one. From 4
    // wide to 2, px is 2: result column 1 has cx = 2 and averages source columns 1 and 2, while
    // column 0 has cx = 0 and is clamped to source column 0 alone.
    const float x_from = std::max(std::floor(cx - px * 0.5f), 0.0f);
    const float x_to = std::min(std::ceil(cx + px * 0.5f), sw);
    const float y_from = std::max(std::floor(cy - py * 0.5f), 0.0f);
    const float y_to = std::min(std::ceil(cy + py * 0.5f), sh);

    Color sum{0, 0, 0, 0};
    float count = 0.0f;
    for (int yy = int(y_from); yy < int(y_to); ++yy) {
      for (int xx = int(x_from); xx < int(x_to); ++xx) {
        const float rowStart = sw * float(yy);
        const Color& c = src[size_t(int(rowStart + float(xx)))];
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        sum.a += c.a;
        count += 1.0f;
      }
    }
    const Color avg{sum.r / count, sum.g / count, sum.b / count, sum.a / count};
    // The colour is a plain mean, not weighted by alpha, so transparent source pixels tint it too.
    // Alphas 1, 1, 0, 0 average 0.5 and come out opaque.
    out[size_t(i)] = {avg.r, avg.g, avg.b, avg.a >= 0.5f ? 1.0f : 0.0f};
  }
  result->SetPixels(out);
  result->Apply();
  return result;
}

std::shared_ptr<Texture> TextureOps::GetBlackTextrure2D(int32_t _whidh, int32_t _height,
                                                        bool _clear) {
  auto texture = Texture::Create(_whidh, _height);
  const Color fill = _clear ? Color{0, 0, 0, 0} : Color{0, 0, 0, 1};
  // The number of colours comes from the texture Create returned, not from the arguments, so the
  // block matches its real size.
  texture->SetPixels(
      std::vector<Color>(size_t(texture->width()) * size_t(texture->height()), fill));
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture> TextureOps::AddMask(const std::shared_ptr<Texture>& original,
                                             const std::shared_ptr<Texture>& mask, int32_t x,
                                             int32_t y) {
  if (!original || !mask) {
    Log::Error("Puzzle_Field::AddMask - missing texture; nothing written");
    return original;
  }
  original->SetPixels(x, y, mask->width(), mask->height(), mask->GetPixels());
  original->Apply();
  return original;
}

}  // namespace snapfit
