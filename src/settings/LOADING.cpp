/*
 * Turns a percentage into the opacity of four images, recomputing all four from the stored value
 * each time, so progress may also jump or go back.
 */
#include "settings/LOADING.h"

#include <array>
#include <cmath>

namespace snapfit {

void LOADING::Start() { UpdLoading(); }

void LOADING::SetPrc(float p) {
  prc = p;
  UpdLoading();
}

void LOADING::UpdLoading() {
  // The fraction of the current segment; fmod keeps the sign of prc.
  const float f = std::fmod(prc, 25.0f) / 25.0f;
  std::array<float, 4> alpha{1, 1, 1, 1};
  if (prc >= 0 && prc < 25) {
    alpha = {f, 0, 0, 0};
  } else if (prc >= 25 && prc < 50) {
    alpha = {1, f, 0, 0};
  } else if (prc >= 50 && prc < 75) {
    // At 60 the third image gets fmod(60, 25) / 25 = 0.4.
    alpha = {1, 1, f, 0};
  } else if (prc >= 75 && prc < 95) {
    alpha = {1, 1, 1, f};
  }
  const std::array<Image*, 4> images{L1.get(), L2.get(), L3.get(), L4.get()};
  for (size_t i = 0; i < images.size(); ++i) {
    if (!images[i]) continue;
    Color c = images[i]->color;
    c.a = alpha[i];
    images[i]->color = c;
  }
}

}  // namespace snapfit
