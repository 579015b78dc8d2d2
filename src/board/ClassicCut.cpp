/*
 * Takes the tab shapes straight from MaskAlone, adding none of its own.
 */
#include "board/ClassicCut.h"

namespace snapfit {

std::vector<std::shared_ptr<Sprite>> ClassicCut::TabShapes(const Sprite& mask) const {
  return MaskAlone(mask);
}

}  // namespace snapfit
