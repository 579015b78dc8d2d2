#pragma once
// A push button: a click (press and release over it) fires onClick.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace snapfit {

class Button final : public Selectable {
 public:
  UiEvent<> onClick;

 private:
  void OnClick() override;
};

}  // namespace snapfit
