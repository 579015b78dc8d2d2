#pragma once
// The plain pictures the content draws where a real one is not to be had:
// the placeholder for a picture that cannot be decoded, and the tile that
// holds a stand-in's place until its preview is in.
#include <memory>

#include "platform/gfx/Texture.h"

namespace snapfit {

class Placeholders final {
 public:
  // The placeholder's size in pixels; a level it stands in for is cut like any other.
  static constexpr int kWidth = 512, kHeight = 384;

  // A calm 4:3 grey picture with a faint diagonal, named "placeholder"; one
  // texture shared by every picture that cannot be decoded.
  static std::shared_ptr<Texture> Picture();
  // A plain tile of a `fullWidth` x `fullHeight` picture's shape, a flat tone
  // of the placeholder's grey, named "waiting"; a new texture each call.
  static std::shared_ptr<Texture> WaitingTile(int fullWidth, int fullHeight);
};

}  // namespace snapfit
