#include "platform/core/FrameSkip.h"

namespace snapfit {

bool FrameSkip::Due(double nowSeconds, int rate) {
  if (rate <= 0) {
    started_ = false;
    return true;
  }
  const double period = 1.0 / rate;
  if (started_ && nowSeconds < next_ - 0.1 * period) return false;
  // On time: the next frame is one period after this one was due, so early
  // and late callbacks even out. Far behind (or the first): from now.
  next_ = started_ && nowSeconds - next_ < period ? next_ + period : nowSeconds + period;
  started_ = true;
  return true;
}

}  // namespace snapfit
