#pragma once
// Runs a game frame on only some of the display's frame callbacks, so that a
// loop driven by the display (the browser's requestAnimationFrame) keeps to
// a lower target frame rate: a callback runs a frame when the next frame is
// due, and each run makes the next one due one period later. Callbacks come
// a little early or late; a frame due within a tenth of a period counts as
// due. Falling more than a period behind (a stall, a hidden page) starts
// the count afresh instead of running the missed frames.
namespace snapfit {

class FrameSkip final {
 public:
  // Whether the callback at `nowSeconds` runs a frame, for `rate` frames a
  // second (zero or less: every callback runs one).
  bool Due(double nowSeconds, int rate);

 private:
  double next_ = 0;
  bool started_ = false;
};

}  // namespace snapfit
