/*
 * Copies the placement matching the screen's orientation into the RectTransform, and again when
 * that orientation changes.
 */
#include "platform/ui/OrientationPlacement.h"

#include "platform/core/SceneObject.h"
#include "platform/gfx/Screen.h"
#include "platform/ui/RectTransform.h"

namespace snapfit {

void OrientationPlacement::Start() { Apply(); }

void OrientationPlacement::Update() {
  if (int(Screen::width() > Screen::height()) != applied) Apply();
}

void OrientationPlacement::Apply() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  // Leaves `applied` as it was, so Update keeps trying until a RectTransform exists.
  if (!rt) return;
  const bool wide = Screen::width() > Screen::height();
  const Placement& p = wide ? landscape : portrait;
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  // Must precede SetOffsets, which computes anchoredPosition from the pivot.
  rt->pivot = p.pivot;
  rt->SetOffsets(p.offsetMin, p.offsetMax);
  applied = wide ? 1 : 0;
}

}  // namespace snapfit
