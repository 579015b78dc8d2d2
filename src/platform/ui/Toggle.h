#pragma once
// An on/off switch: a click flips it; every change of its value fires
// onValueChanged with the new value. The checkmark object is shown while it
// is on, set at the toggle's first activity and at every change of value.
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace snapfit {

class SceneObject;

class Toggle final : public Selectable {
 public:
  // First activity: shows or hides the checkmark to match the value.
  void Start() override;

  bool isOn() const { return isOn_; }
  // Sets the value; fires onValueChanged when it changes.
  void SetIsOn(bool on);
  // Sets the value without firing onValueChanged.
  void SetIsOnWithoutNotify(bool on);

  UiEvent<bool> onValueChanged;
  Ref<SceneObject> graphic;  // the checkmark, shown while on

 private:
  void OnClick() override;
  void UpdGraphic();

  bool isOn_ = false;
};

}  // namespace snapfit
