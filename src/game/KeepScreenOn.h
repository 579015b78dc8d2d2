#pragma once
// KeepScreenOn: while the game screen is open a game is being played, and a
// phone keeps its screen on for it (within the application's sleep
// time-out, counted from the last touch). The component holds the
// platform's "playing" flag from its creation to its destruction; the
// platform decides what keeping the screen on means (the browser's Screen
// Wake Lock; nothing on the desktop).
#include "platform/core/Component.h"

namespace snapfit {

class KeepScreenOn final : public Component {
 public:
  // Creation: takes the hold (when the scene is built, so a game scene that
  // replaces another has it before the old one's destruction lets go).
  void Awake() override;
  // Destruction: gives the hold back (at the switch to another scene).
  void OnDestroy() override;

 private:
  bool holding_ = false;
};

}  // namespace snapfit
