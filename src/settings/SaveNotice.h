#pragma once
// SaveNotice: on an object that stays active (the notice hides itself),
// shows in a LastingNotice, while the game's stores cannot be
// written, that the game (or only the settings) is not being saved and why
// (SaveHealth's words), and clears it once saving works again. Nothing else
// of the screen changes.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace snapfit {

class LastingNotice;

class SaveNotice final : public Component {
 public:
  // First activity: shows the state the stores are in already.
  void Start() override;
  // Frame tick: follows every change of that state.
  void Update() override;

  // Set by the scene set-up: the notice it shows and clears.
  Ref<LastingNotice> Notice;

 private:
  // Shows SaveHealth's notice now.
  void Refresh();

  // SaveHealth's version last shown.
  uint64_t shownVersion_ = ~uint64_t(0);
};

}  // namespace snapfit
