#pragma once
// IrregularCut: knobs of different sizes, necks of different widths and
// heads leaning to either side. The style draws a few shapes of its own once
// (each a tab pointing right, base on the left edge) and each shared side
// takes one of them, drawn from the cut's seed.
#include "board/CutStyle.h"

namespace snapfit {

class IrregularCut final : public CutStyle {
 public:
  // How many shapes there are, and their size in pixels (square).
  static constexpr int kShapes = 8;
  static constexpr int kShapeSize = 256;

  Id id() const override { return Id::irregular; }
  std::string_view name() const override { return "Irregular"; }
  // The drawn shapes, made on the first call (main thread); `mask` is not used.
  std::vector<std::shared_ptr<Sprite>> TabShapes(const Sprite& mask) const override;
  int DrawShape(RandomGenerator& random) const override { return random.Range(0, kShapes); }

 private:
  mutable std::vector<std::shared_ptr<Sprite>> shapes_;
};

}  // namespace snapfit
