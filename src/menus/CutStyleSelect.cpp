/*
 * Steps the stored cut style in a ring. Settings holds the only copy of the choice, so each press
 * reads it afresh, stores the next one and relabels.
 */
#include "menus/CutStyleSelect.h"

#include <string>

#include "audio/PlayButtonSound.h"
#include "board/CutStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "settings/Settings.h"

namespace snapfit {

std::string CutStyleSelect::LabelOf(int style) {
  return "Cut: " + std::string(CutStyle::Of(style).name());
}

void CutStyleSelect::Start() {
  settings = Settings::Instance();
  playButtonSound = PlayButtonSound::Instance();
  if (!settings || !StepButton) return;
  if (Text* label = Label.get()) label->text = LabelOf(settings->GetCutStyle());
  StepButton->onClick.RemoveAllListeners();
  StepButton->onClick.AddListener([this] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    // The remainder leads from the last style back to the first: with three styles, 2 gives (2 +
    // 1) % 3 = 0.
    const int next = (settings->GetCutStyle() + 1) % CutStyle::kCount;
    settings->SetCutStyle(next);
    if (Text* label = Label.get()) label->text = LabelOf(next);
  });
}

}  // namespace snapfit
