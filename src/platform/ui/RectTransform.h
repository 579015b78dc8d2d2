#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle: the
// anchors pick two points of the parent (fractions of its size, 0..1), the
// size delta adds to the distance between them, and the anchored position
// moves the pivot away from the anchors' reference point. The parent is the
// nearest object up the chain with a RectTransform or a Canvas; an object
// without a RectTransform fills its parent. Units are the canvas's (see
// Canvas::scaleFactor); y grows upwards, as on the screen.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Canvas;
class SceneObject;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // fraction of this rect, (0, 0) is its lower-left corner
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // This element's rectangle in canvas units, (x, y) its lower-left corner
  // measured from the canvas's lower-left corner.
  Rect rect() const;
  // The same in screen pixels, origin bottom left.
  Rect screenRect() const;
  // The rectangle this element would have inside `parent` (canvas units).
  Rect RectIn(const Rect& parent) const;

  // Lower-left and upper-right corners relative to the anchor points.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
  // Fills the parent with the given margins (canvas units).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Anchors and pivot at one point of the parent, e.g. (1, 1) the upper-right
  // corner, with the given size and position relative to that point.
  void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);
};

// The rectangle of any object in its canvas's units (see RectTransform::rect):
// a canvas's object fills the canvas; without any canvas above, the screen is
// the parent at one unit per pixel.
Rect UiRectOf(const SceneObject& obj);
// The same in screen pixels.
Rect UiScreenRectOf(const SceneObject& obj);
// The nearest canvas at or above `obj`, or nullptr.
Canvas* CanvasOf(const SceneObject& obj);
// Screen pixels per unit of the canvas of `obj` (1 without a canvas).
float UiScaleOf(const SceneObject& obj);

inline bool RectContains(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace snapfit
