#include "platform/ui/ScrollView.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace snapfit {
namespace {

// The shift along one axis that brings [c0, c1] within [v0, v1]: cover the
// viewport when larger, keep to the `high` edge (top or, for x, left) when smaller.
float Correction(float c0, float c1, float v0, float v1, bool keepHigh) {
  if (c1 - c0 <= v1 - v0) return keepHigh ? v1 - c1 : v0 - c0;
  if (c0 > v0) return v0 - c0;
  if (c1 < v1) return v1 - c1;
  return 0;
}

}  // namespace

SceneObject& ScrollView::viewportObject() const {
  if (RectTransform* v = viewport.get()) return v->gameObject();
  return gameObject();
}

void ScrollView::Clamp() {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect v = UiRectOf(viewportObject());
  const Rect r = c->rect();
  if (horizontal)
    c->anchoredPosition.x += Correction(r.x, r.x + r.width, v.x, v.x + v.width, false);
  if (vertical) c->anchoredPosition.y += Correction(r.y, r.y + r.height, v.y, v.y + v.height, true);
}

void ScrollView::ScrollBy(Vec2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  if (horizontal) c->anchoredPosition.x += delta.x;
  if (vertical) c->anchoredPosition.y += delta.y;
  Clamp();
}

float ScrollView::verticalNormalizedPosition() const {
  RectTransform* c = content.get();
  if (!c) return 1;
  const Rect v = UiRectOf(viewportObject());
  const Rect r = c->rect();
  const float range = r.height - v.height;
  if (range <= 0) return 1;
  return snapfit::Clamp(1 - ((r.y + r.height) - (v.y + v.height)) / range, 0, 1);
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect v = UiRectOf(viewportObject());
  const Rect r = c->rect();
  const float range = r.height - v.height;
  if (range <= 0) return;
  const float gap =
      (1 - snapfit::Clamp(position, 0, 1)) * range;  // content top above the viewport top
  c->anchoredPosition.y += gap - ((r.y + r.height) - (v.y + v.height));
  Clamp();
}

}  // namespace snapfit
