#pragma once
// The screen's size in pixels, set by the backend when the window opens or
// changes size (headless: the --window size), and its density: pixels per
// inch as the backend reports it (SDL: the display's DPI; the browser: 96 per
// CSS pixel), else kDefaultDpi. Sizes meant for fingers are written in
// millimetres and turned into pixels here, so they stay the same on a phone
// and on a desktop monitor.

namespace snapfit {

class Screen final {
 public:
  // A phone's baseline density (160 pixels per inch, one pixel per "dp"),
  // used until a backend reports the real one.
  static constexpr float kDefaultDpi = 160;
  // Densities outside this range are misreports (a display without physical
  // size, a virtual display) and fall back to kDefaultDpi.
  static constexpr float kMinDpi = 40;
  static constexpr float kMaxDpi = 1200;

  static int width();
  static int height();
  static void SetSize(int width, int height);

  // Pixels per inch.
  static float dpi();
  // Sets the density; a value outside [kMinDpi, kMaxDpi] (or not a number)
  // is logged and kDefaultDpi is used instead. False when it was refused.
  static bool SetDpi(float dpi);
  // Back to kDefaultDpi (tests).
  static void ResetDpi();
  // The number of screen pixels that `mm` millimetres cover.
  static float MillimetresToPixels(float mm);
};

}  // namespace snapfit
