#pragma once
// LOADING: the four-segment progress indicator shown while a scene loads.
// The segments light up one after the other as the percentage passes 25, 50
// and 75, the current one fading in; from 95 on (and for a value below 0 or
// not a number) all four are lit. Only the images' alpha is set here.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace snapfit {

class LOADING final : public Component {
 public:
  // First activity: shows the progress so far (0 at first: all four clear).
  void Start() override;

  // The callback handed to Settings::LoadingLevel: progress in percent.
  void SetPrc(float p);

  // Set by the scene set-up: the four segments, in order.
  Ref<Image> L1;
  Ref<Image> L2;
  Ref<Image> L3;
  Ref<Image> L4;

 private:
  // Sets the four images' alpha from `prc`.
  void UpdLoading();

  float prc = 0;
};

}  // namespace snapfit
