#pragma once
// Puzzle_Field: the board. For now this holds the board's four pixel
// operations, which the cut of the picture uses to shape every tab and mask;
// the component itself (its fields, set-up, input, draw order and saved game)
// is built around them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

class Puzzle_Field final {
 public:
  // ---- Component: lifecycle, fields and operations of the board go here. ----

  // The tab mask image: one tab pointing right, base on the left edge (editor-set).
  std::shared_ptr<Sprite> Mask;

  // ---- Texture operations --------------------------------------------------

  // A quarter turn of a pixel array of the `Mask` texture's size (rows from the
  // bottom): counter-clockwise when `clockwise` is false; when true, a half
  // turn followed by the counter-clockwise quarter turn. Read as an image the
  // result is h wide and w high. The array's own length is not checked against
  // the mask's size beyond what keeps every index in range.
  std::vector<Color> RotateTexture(const std::vector<Color>& original, bool clockwise) const;

  // A trunc(_whidh) x trunc(_height) copy of `pSource`: each pixel is the box
  // average of the source window centred on where its lower-left corner falls,
  // half a result pixel to each side, clamped to the source; alpha is then
  // made hard (1 at an average of 0.5 or more, else 0). Applied. `pSource` is
  // left as it is.
  static std::shared_ptr<Texture> ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                float _whidh, float _height);

  // A new applied _whidh x _height texture of (0, 0, 0, 0) when `_clear`, else
  // of opaque black (0, 0, 0, 1).
  static std::shared_ptr<Texture> GetBlackTextrure2D(int32_t _whidh, int32_t _height,
                                                     bool _clear);

  // Writes all of `mask` into `original` as the block whose lower-left pixel is
  // (x, y), replacing what was there (alpha too, no blending); applies and
  // returns `original`.
  static std::shared_ptr<Texture> AddMask(const std::shared_ptr<Texture>& original,
                                          const std::shared_ptr<Texture>& mask, int32_t x,
                                          int32_t y);
};

}  // namespace snapfit
