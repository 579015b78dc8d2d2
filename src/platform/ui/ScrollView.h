#pragma once
// A scroll view: the content rectangle moves inside the viewport, which
// clips what is drawn and pressed below it. Dragging (finger or mouse)
// scrolls once the pointer has moved more than dragThreshold from the press,
// and then the press no longer clicks the control under it; the mouse wheel
// scrolls too. The content never leaves the viewport's edges: when it is
// larger it covers the viewport, when smaller it keeps to the top (left).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace snapfit {

class RectTransform;
class SceneObject;

class ScrollView final : public Component {
 public:
  // Moves the content by `delta` canvas units (only along the enabled axes)
  // and keeps it within bounds.
  void ScrollBy(Vec2 delta);
  // Brings the content back within bounds (after its size changed).
  void Clamp();
  // 1 with the content's top at the viewport's top, 0 with its bottom at the
  // viewport's bottom; 1 when the content fits.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  // The viewport's object: `viewport`'s, else this object.
  SceneObject& viewportObject() const;

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = false;
  bool vertical = true;
  float wheelStep = 120;     // canvas units per wheel step
  float dragThreshold = 20;  // canvas units the pointer moves before a press becomes a drag
};

}  // namespace snapfit
