/*
 * Keeps the checkmark object's active flag in step with the value; clicks go through SetIsOn and
 * so notify listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/SceneObject.h"

namespace snapfit {

void Toggle::Start() { UpdGraphic(); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // Done before the handlers run, so they find the checkmark up to date.
  UpdGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdGraphic();
}

void Toggle::OnClick() { SetIsOn(!isOn_); }

void Toggle::UpdGraphic() {
  if (SceneObject* g = graphic.get())
    if (g->activeSelf() != isOn_) g->SetActive(isOn_);
}

}  // namespace snapfit
