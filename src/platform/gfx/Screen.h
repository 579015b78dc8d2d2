#pragma once
// The screen's size in pixels, set by the backend when the window opens or
// changes size (headless: the --window size).

namespace snapfit {

class Screen final {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace snapfit
