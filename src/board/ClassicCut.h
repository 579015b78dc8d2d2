#pragma once
// ClassicCut: every tab cut from the bundled tab mask, the game's first cut.
#include "board/CutStyle.h"

namespace snapfit {

class ClassicCut final : public CutStyle {
 public:
  Id id() const override { return Id::classic; }
  std::string_view name() const override { return "Classic"; }
  // The mask itself.
  std::vector<std::shared_ptr<Sprite>> TabShapes(const Sprite& mask) const override;
};

}  // namespace snapfit
