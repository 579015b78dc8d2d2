#pragma once
// SquareCut: straight-sided pieces, a plain grid of rectangles, for small
// children (no knob to fit, only the picture to read).
#include "board/CutStyle.h"

namespace snapfit {

class SquareCut final : public CutStyle {
 public:
  Id id() const override { return Id::squares; }
  std::string_view name() const override { return "Squares"; }
  bool HasTabs() const override { return false; }
  // The mask, though no tab is ever cut from it.
  std::vector<std::shared_ptr<Sprite>> TabShapes(const Sprite& mask) const override;
};

}  // namespace snapfit
