/*
 * Passes the click hook inherited from Selectable on to onClick's listeners.
 */
#include "platform/ui/Button.h"

namespace snapfit {

void Button::OnClick() { onClick.Invoke(); }

}  // namespace snapfit
