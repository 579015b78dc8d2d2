/*
 * Resolves UI rectangles by climbing from an object to its canvas, or to the screen, and applying
 * RectIn at each level on the way back. Nothing is cached, so a result reflects the current fields
 * and costs one walk up the hierarchy. Pixel rectangles are the canvas ones times the canvas
 * scale.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/gfx/Screen.h"
#include "platform/ui/Canvas.h"

namespace snapfit {

Rect RectTransform::RectIn(const Rect& parent) const {
  const float ax0 = parent.x + anchorMin.x * parent.width;
  const float ax1 = parent.x + anchorMax.x * parent.width;
  const float ay0 = parent.y + anchorMin.y * parent.height;
  const float ay1 = parent.y + anchorMax.y * parent.height;
  const float w = (ax1 - ax0) + sizeDelta.x;
  const float h = (ay1 - ay0) + sizeDelta.y;
  // In a parent 200 wide at x 0, anchors 0 to 1, sizeDelta -20 and a centred pivot give w 180, px
  // 100 and a left edge of 10.
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::rect() const { return UiRectOf(gameObject()); }
Rect RectTransform::screenRect() const { return UiScreenRectOf(gameObject()); }

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
          anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Inverse of offsetMin and offsetMax for the current pivot; changing the pivot afterwards moves
// the rectangle.
void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  sizeDelta = max - min;
  anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Upper-right offsets point outwards, so margins are negated: a right margin of 10 becomes -10.
  SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchorAndPivot;
  anchoredPosition = position;
  sizeDelta = size;
}

Rect UiRectOf(const SceneObject& obj) {
  // A canvas ends the climb, so a RectTransform on its object or canvases further up have no
  // influence.
  if (const Canvas* canvas = obj.GetComponent<Canvas>()) {
    const Vec2 s = canvas->size();
    return {0, 0, s.x, s.y};
  }
  const Rect parent = obj.parent() ? UiRectOf(*obj.parent())
                                   : Rect{0, 0, float(Screen::width()), float(Screen::height())};
  const RectTransform* rt = obj.GetComponent<RectTransform>();
  return rt ? rt->RectIn(parent) : parent;
}

Rect UiScreenRectOf(const SceneObject& obj) {
  const Rect r = UiRectOf(obj);
  const float s = UiScaleOf(obj);
  // Scaling alone suffices because the canvas and the screen share their lower-left origin.
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* CanvasOf(const SceneObject& obj) {
  // Starts at the object itself and stops at the nearest canvas, the same one UiRectOf measures
  // from, so scale and rectangle match for nested canvases.
  for (const SceneObject* o = &obj; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

float UiScaleOf(const SceneObject& obj) {
  const Canvas* c = CanvasOf(obj);
  return c ? c->scaleFactor() : 1.0f;
}

}  // namespace snapfit
