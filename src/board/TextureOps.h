#pragma once
// TextureOps: the board's texture operations on whole textures and pixel
// arrays (a quarter turn, the resize that shapes the tabs, a plain texture,
// a block write). The board offers them under its own names
// (Puzzle_Field::ResizeTexture, ...); the cut uses the resize directly.
// Their log messages name the board's operations, as the game logs them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Texture.h"

namespace snapfit {

class TextureOps final {
 public:
  // A quarter turn of a pixel array of `mask`'s size (rows from the bottom):
  // counter-clockwise when `clockwise` is false; when true, a half turn
  // followed by the counter-clockwise quarter turn. Read as an image the
  // result is h wide and w high. The array's own length is not checked
  // against the mask's size beyond what keeps every index in range; no mask:
  // logged, a transparent array.
  static std::vector<Color> RotateTexture(const std::vector<Color>& original, const Texture* mask,
                                          bool clockwise);

  // A trunc(_whidh) x trunc(_height) copy of `pSource`: each pixel is the box
  // average of the source window centred on where its lower-left corner falls,
  // half a result pixel to each side, clamped to the source; alpha is then
  // made hard (1 at an average of 0.5 or more, else 0). Applied. `pSource` is
  // left as it is.
  static std::shared_ptr<Texture> ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                float _whidh, float _height);

  // A new applied _whidh x _height texture of (0, 0, 0, 0) when `_clear`, else
  // of opaque black (0, 0, 0, 1).
  static std::shared_ptr<Texture> GetBlackTextrure2D(int32_t _whidh, int32_t _height, bool _clear);

  // Writes all of `mask` into `original` as the block whose lower-left pixel is
  // (x, y), replacing what was there (alpha too, no blending); applies and
  // returns `original`.
  static std::shared_ptr<Texture> AddMask(const std::shared_ptr<Texture>& original,
                                          const std::shared_ptr<Texture>& mask, int32_t x,
                                          int32_t y);

  TextureOps() = delete;
};

}  // namespace snapfit
