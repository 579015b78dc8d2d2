/*
 * Derives a control's state from its public flag and the hover and press marks that UiInput
 * writes, and turns it into one tint.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

namespace snapfit {

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

Graphic* Selectable::tintTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Image>();
}

Color Selectable::tint() const {
  // Disabled wins over pressed, and pressed over hovered.
  if (!interactable) return colors.disabled;
  if (pressed_) return colors.pressed;
  if (hovered_) return colors.highlighted;
  return colors.normal;
}

}  // namespace snapfit
