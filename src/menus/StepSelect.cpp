/*
 * Steps a stored option through its names, wrapping at the end; each press reads the value afresh
 * through Read, so no copy is kept here.
 */
#include "menus/StepSelect.h"

#include "audio/PlayButtonSound.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace snapfit {

void StepSelect::Start() {
  playButtonSound = PlayButtonSound::Instance();
  ShowValue(Current());
  Button* step = StepButton.get();
  // Without names the modulo below would divide by zero.
  if (!step || Names.empty() || !Store) return;
  step->onClick.RemoveAllListeners();
  step->onClick.AddListener([this] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    // With three names, 2 gives 3 % 3 = 0; a stored 7 reads as 0, so 1 follows.
    const int next = (Current() + 1) % int(Names.size());
    Store(next);
    ShowValue(next);
  });
}

int StepSelect::Current() const {
  const int v = Read ? Read() : 0;
  return v >= 0 && v < int(Names.size()) ? v : 0;
}

void StepSelect::ShowValue(int value) {
  if (Text* label = Label.get())
    label->text = value >= 0 && value < int(Names.size()) ? Names[size_t(value)] : std::string();
}

}  // namespace snapfit
