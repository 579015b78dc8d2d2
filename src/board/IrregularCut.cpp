#include "board/IrregularCut.h"

#include <array>

#include "content/TabShape.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

// The shapes, from small heads on wide necks to big heads on thin ones, some
// leaning to one side; each head stays inside its block (centre plus radius
// under 1 along u, the whole head inside 0..1 across) and is wider than its
// neck, so every knob holds.
TabShape Variant(int k) {
  struct Knob {
    double waist, centreU, radiusU, radiusV, lean;
  };
  static constexpr std::array<Knob, IrregularCut::kShapes> kKnobs{{
      {0.22, 0.56, 0.40, 0.44, 0.00},
      {0.28, 0.52, 0.34, 0.38, 0.04},
      {0.20, 0.58, 0.38, 0.36, -0.05},
      {0.26, 0.54, 0.40, 0.46, 0.02},
      {0.24, 0.50, 0.32, 0.34, -0.02},
      {0.30, 0.56, 0.36, 0.42, -0.04},
      {0.21, 0.55, 0.37, 0.40, 0.06},
      {0.27, 0.58, 0.40, 0.44, -0.03},
  }};
  const Knob& knob = kKnobs[size_t(k)];
  TabShape shape;
  shape.waistHalfWidth = knob.waist;
  shape.headCentreU = knob.centreU;
  shape.headRadiusU = knob.radiusU;
  shape.headRadiusV = knob.radiusV;
  shape.headCentreV = 0.5 + knob.lean;
  return shape;
}

// 2 x 2 samples a pixel: the cut's resize makes the alpha hard anyway.
constexpr int kSamples = 2;

}  // namespace

std::vector<std::shared_ptr<Sprite>> IrregularCut::TabShapes(const Sprite& mask) const {
  (void)mask;
  if (shapes_.empty()) {
    for (int k = 0; k < kShapes; ++k) {
      auto texture = Texture::Create(kShapeSize, kShapeSize);
      texture->SetPixels32(Variant(k).Draw(kShapeSize, kSamples));
      texture->Apply();
      shapes_.push_back(Sprite::Create(std::move(texture),
                                       Rect{0, 0, float(kShapeSize), float(kShapeSize)},
                                       {0.5f, 0.5f}, 100.0f));
    }
  }
  return shapes_;
}

}  // namespace snapfit
