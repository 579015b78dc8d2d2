#include "board/PieceShade.h"

#include <algorithm>
#include <cmath>

namespace snapfit {
namespace {

// Texels a cell side is averaged down to, about: the shade is a blur, so a
// coarse grid loses nothing, and the shades of a cut stay small.
constexpr int kTexelsPerCell = 32;
// The blur's radius as a share of the cell side: each of the three box blurs
// spreads the outline this far, together a soft fall of about a sixth of a cell.
constexpr float kBlurShare = 0.06f;
// The share of the outline's blur below which the shade is clear.
constexpr float kTail = 0.15f;

// Three passes of a box blur of `radius` along the rows or the columns of a
// w x h grid; outside it counts as clear.
void BoxBlur(std::vector<float>& v, int w, int h, int radius, bool alongRows) {
  const int n = alongRows ? w : h, lines = alongRows ? h : w;
  const size_t step = alongRows ? 1 : size_t(w);
  std::vector<float> line(static_cast<size_t>(n)), sums(static_cast<size_t>(n) + 1);
  const float k = 1.0f / float(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    const size_t first = alongRows ? size_t(l) * size_t(w) : size_t(l);
    for (int i = 0; i < n; ++i) line[size_t(i)] = v[first + size_t(i) * step];
    for (int pass = 0; pass < 3; ++pass) {
      sums[0] = 0;
      for (int i = 0; i < n; ++i) sums[size_t(i) + 1] = sums[size_t(i)] + line[size_t(i)];
      for (int i = 0; i < n; ++i) {
        const int lo = std::max(i - radius, 0), hi = std::min(i + radius + 1, n);
        line[size_t(i)] = (sums[size_t(hi)] - sums[size_t(lo)]) * k;
      }
    }
    for (int i = 0; i < n; ++i) v[first + size_t(i) * step] = line[size_t(i)];
  }
}

}  // namespace

PieceShade::PieceShade(int cw, int ch, int tw, int th)
    : cw_(std::max(cw, 0)), ch_(std::max(ch, 0)), tw_(std::max(tw, 0)), th_(std::max(th, 0)) {
  if (cw_ <= 0 || ch_ <= 0) return;
  const int side = std::max(cw_, ch_);
  texel_ = std::max(1, (side + kTexelsPerCell / 2) / kTexelsPerCell);
  radius_ = std::max(1, int(std::lround(kBlurShare * float(side) / float(texel_))));
  margin_ = 3 * radius_ + 1;
  width_ = (cw_ + 2 * tw_ + texel_ - 1) / texel_ + 2 * margin_;
  height_ = (ch_ + 2 * th_ + texel_ - 1) / texel_ + 2 * margin_;
}

Vec2 PieceShade::pivot() const {
  if (width_ <= 0 || height_ <= 0) return {0.5f, 0.5f};
  const float x = float(tw_ + margin_ * texel_) + 0.5f * float(cw_);
  const float y = float(th_ + margin_ * texel_) + 0.5f * float(ch_);
  return {x / float(width_ * texel_), y / float(height_ * texel_)};
}

std::vector<uint8_t> PieceShade::Make(const std::vector<uint8_t>& body,
                                      const std::vector<uint8_t>* top,
                                      const std::vector<uint8_t>* bottom,
                                      const std::vector<uint8_t>* left,
                                      const std::vector<uint8_t>* right) const {
  std::vector<uint8_t> out(size_t(width_) * size_t(height_) * 4, 0);
  if (width_ <= 0 || height_ <= 0) return out;
  // The outline's share of each texel: its inside pixels counted, each at
  // its place from the body's lower-left corner.
  std::vector<float> cover(size_t(width_) * size_t(height_), 0.0f);
  const float perPixel = 1.0f / float(texel_ * texel_);
  const int originX = tw_ + margin_ * texel_, originY = th_ + margin_ * texel_;
  auto add = [&](const std::vector<uint8_t>* mask, int x0, int y0, int w, int h) {
    if (!mask || w <= 0 || h <= 0 || mask->size() < size_t(w) * size_t(h) * 4) return;
    for (int y = 0; y < h; ++y) {
      const size_t row = size_t((originY + y0 + y) / texel_) * size_t(width_);
      const uint8_t* a = mask->data() + size_t(y) * size_t(w) * 4 + 3;
      for (int x = 0; x < w; ++x, a += 4)
        if (*a >= 128) cover[row + size_t((originX + x0 + x) / texel_)] += perPixel;
    }
  };
  add(&body, 0, 0, cw_, ch_);
  add(top, 0, ch_, cw_, th_);
  add(bottom, 0, -th_, cw_, th_);
  add(left, -tw_, 0, tw_, ch_);
  add(right, cw_, 0, tw_, ch_);
  BoxBlur(cover, width_, height_, radius_, true);
  BoxBlur(cover, width_, height_, radius_, false);
  // The faint tail is cut (the fall starts a little inside it, still
  // smooth): a far edge of a few bytes of darkness adds nothing to see, yet
  // every shade that reaches a pixel blends it once more.
  for (size_t i = 0; i < cover.size(); ++i) {
    const float a = std::clamp((cover[i] - kTail) / (1.0f - kTail), 0.0f, 1.0f);
    out[i * 4 + 3] = uint8_t(std::lround(a * 255.0f));
  }
  return out;
}

}  // namespace snapfit
