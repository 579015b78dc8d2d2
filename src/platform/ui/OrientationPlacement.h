#pragma once
// OrientationPlacement: two placements of its object's RectTransform, one
// for screens wider than tall and one for the others (portrait and square),
// so a panel can sit beside what it would cover in landscape and below it in
// portrait. The matching one is applied when first active, on every frame
// tick that finds the orientation changed, and whenever Apply is called
// (e.g. just before reading the rectangle of a panel that was hidden).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace snapfit {

class OrientationPlacement final : public Component {
 public:
  // First activity: applies the placement of the current screen.
  void Start() override;
  // Frame tick, before the UI lays out the frame: follows a turned screen.
  void Update() override;

  // Anchors, pivot and corner offsets, as on a RectTransform.
  struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50};
    Vec2 offsetMax{50, 50};
  };

  // Gives the RectTransform the placement of the current screen's orientation.
  void Apply();

  Placement portrait;
  Placement landscape;

 private:
  int applied = -1;  // 1 landscape, 0 portrait, -1 not yet
};

}  // namespace snapfit
