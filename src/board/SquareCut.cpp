/*
 * Squares borrow their tab shapes from whatever MaskAlone makes of the mask.
 */
#include "board/SquareCut.h"

namespace snapfit {

std::vector<std::shared_ptr<Sprite>> SquareCut::TabShapes(const Sprite& mask) const {
  return MaskAlone(mask);
}

}  // namespace snapfit
