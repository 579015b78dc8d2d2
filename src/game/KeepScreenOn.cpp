/*
 * Takes and gives back the platform's playing hold, with holding_ making a repeated call change
 * nothing.
 */
#include "game/KeepScreenOn.h"

#include "platform/storage/AppSettings.h"

namespace snapfit {

void KeepScreenOn::Awake() {
  if (holding_) return;
  holding_ = true;
  Application::HoldPlaying(true);
}

void KeepScreenOn::OnDestroy() {
  if (!holding_) return;
  holding_ = false;
  Application::HoldPlaying(false);
}

}  // namespace snapfit
