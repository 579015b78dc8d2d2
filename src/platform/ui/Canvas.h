#pragma once
// A screen-space canvas: its object and everything below it are UI drawn
// over the world, canvases in ascending `sortingOrder` (equal orders in the
// order the canvases were made), elements in hierarchy order. The canvas
// covers the whole screen; its units are screen pixels divided by
// scaleFactor(), so a layout made for `referenceResolution` fits any screen:
//   MatchWidthOrHeight: scale = 2 ^ lerp(log2(w / ref.x), log2(h / ref.y), match)
//                       (0 follows the width, 1 the height, 0.5 both alike);
//   Expand:             min(w / ref.x, h / ref.y), the whole reference area fits;
//   Shrink:             max(w / ref.x, h / ref.y), the reference area covers the screen;
//   ConstantPixelSize:  constantScaleFactor.
// A canvas below another canvas is drawn and hit-tested on its own, by its
// own sorting order, and its subtree is not part of the outer canvas.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace snapfit {

class Canvas final : public Component {
 public:
  // Creation: makes sure the engine has the UI installed (InstallUi).
  void Awake() override;

  enum class ScaleMode { MatchWidthOrHeight, Expand, Shrink, ConstantPixelSize };

  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1;
  // Presses on this canvas's images (with raycastTarget) stay in the UI.
  bool blocksRaycasts = true;

  // Screen pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The same for a screen of w x h pixels.
  float ScaleForScreen(float w, float h) const;
  // The canvas's size in its own units (the screen divided by scaleFactor()).
  Vec2 size() const;
};

}  // namespace snapfit
