/*
 * Turns style numbers into shared style objects and wraps a mask as a one-shape list.
 */
#include "board/CutStyle.h"

#include "board/ClassicCut.h"
#include "board/IrregularCut.h"
#include "board/SquareCut.h"

namespace snapfit {

const CutStyle& CutStyle::Of(int id) {
  // Static, so the shapes IrregularCut caches in itself outlast the call.
  static const ClassicCut classic;
  static const IrregularCut irregular;
  static const SquareCut squares;
  switch (id) {
    case int(Id::irregular):
      return irregular;
    case int(Id::squares):
      return squares;
    // Classic's own 0 lands here, as does an unknown 7.
    default:
      return classic;
  }
}

std::vector<std::shared_ptr<Sprite>> CutStyle::MaskAlone(const Sprite& mask) {
  return {Sprite::Create(mask.texture(), mask.rect(), mask.pivot(), mask.pixelsPerUnit())};
}

}  // namespace snapfit
