#pragma once
// PieceShade: the soft shadow a piece casts on the table, made from its
// outline at cut time. The outline (the body mask with its hollows and the
// masks of its tabs) is averaged down to a coarse grid of about 32 texels a
// cell side and blurred, so a cut needs one small shade per set of tabs and
// hollows (at most 81), shared by every piece of that shape, and drawn
// magnified with the piece shade shader (Shader::PieceShade) at no texel steps.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace snapfit {

class PieceShade final {
 public:
  // The shades of a cut with cells of cw x ch pixels and tabs reaching tw
  // (left, right) and th (top, bottom) pixels beyond them.
  PieceShade(int cw, int ch, int tw, int th);

  // The shade's size in its texels (0 x 0 for a cell of no area).
  int width() const { return width_; }
  int height() const { return height_; }
  // Piece pixels per shade texel, along both axes.
  int texel() const { return texel_; }
  // The body's centre in the shade, as a share of its size (a sprite pivot).
  Vec2 pivot() const;

  // The shade of one piece, RGBA8 rows from the bottom, width() x height():
  // black, its alpha the blurred outline. `body` is the cw x ch body mask;
  // each tab mask (cw x th on top and bottom, tw x ch left and right) may be
  // null where the side has no tab. A mask pixel is inside from alpha 128 on.
  std::vector<uint8_t> Make(const std::vector<uint8_t>& body, const std::vector<uint8_t>* top,
                            const std::vector<uint8_t>* bottom, const std::vector<uint8_t>* left,
                            const std::vector<uint8_t>* right) const;

 private:
  int cw_ = 0, ch_ = 0, tw_ = 0, th_ = 0;
  int texel_ = 1;
  int radius_ = 1;  // of each of the three box blurs, in texels
  int margin_ = 0;  // texels around the tabs' reach, where the blur spreads
  int width_ = 0, height_ = 0;
};

}  // namespace snapfit
