#pragma once
// A push button: a click (press and release over it) fires onClick.
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace snapfit {

class Button final : public Selectable {
 public:
  UiEvent<> onClick;

 private:
  void OnClick() override;
};

// Makes `handler` the only handler of the button's click; nothing when the
// button is gone.
template <class F>
void Attach(const Ref<Button>& button, F handler) {
  if (Button* b = button.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(handler);
  }
}

}  // namespace snapfit
