#pragma once
// Base of the UI controls that take clicks (Button, Toggle): whether they
// accept presses, the graphic they tint, and the tint of each state. A click
// is a press and a release over the same control while it is interactable;
// UiInput delivers it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace snapfit {

class Graphic;

class Selectable : public Component {
 public:
  // Colours multiplied into the target graphic's colour in each state.
  struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.92f, 0.92f, 0.92f, 1};  // mouse over it
    Color pressed{0.78f, 0.78f, 0.78f, 1};      // held down over it
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};  // not interactable
  };

  // Interactable, enabled and active in the hierarchy.
  bool IsInteractable() const;
  // The graphic tinted by the state: targetGraphic, else the Image on this object.
  Graphic* tintTarget() const;
  // The colour of the current state.
  Color tint() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // null: the Image on this object
  ColorBlock colors;

 protected:
  // A click landed on this control.
  virtual void OnClick() = 0;

 private:
  friend class UiInput;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace snapfit
