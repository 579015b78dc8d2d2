/*
 * Computes both pictures pixel by pixel in memory, so showing them depends on no file.
 */
#include "content/Placeholders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace snapfit {

std::shared_ptr<Texture> Placeholders::Picture() {
  static std::shared_ptr<Texture> shared = [] {
    constexpr int w = kWidth, h = kHeight;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        // Integer steps: the ramp adds 0 to 63 and every other 32-pixel square 12, so v is 96 at
        // (0, 0), 110 at (32, 0) and at most 171; the blue's extra 10 still fits a byte.
        const int v = 96 + (x + y) * 64 / (w + h) + (((x / 32) + (y / 32)) % 2) * 12;
        p[0] = p[1] = uint8_t(v);
        p[2] = uint8_t(v + 10);
        p[3] = 255;
      }
    auto tex = Texture::FromRgba(w, h, std::move(rgba));
    tex->name = "placeholder";
    return tex;
  }();
  return shared;
}

std::shared_ptr<Texture> Placeholders::WaitingTile(int fullWidth, int fullHeight) {
  constexpr int w = 64;
  // A 4000 x 3000 picture gives 64 x 48; a 2000 x 10 one rounds to 0 and is raised to 1.
  const int h = std::clamp(int(std::lround(double(w) * fullHeight / fullWidth)), 1, 4096);
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = rgba[i + 1] = 112;
    rgba[i + 2] = 122;
    rgba[i + 3] = 255;
  }
  auto tex = Texture::FromRgba(w, h, std::move(rgba));
  tex->name = "waiting";
  return tex;
}

}  // namespace snapfit
