#pragma once
// CutStyleSelect: the cut style button of the difficulty panel. It shows the
// style chosen for the next game ("Cut: Classic"); a press clicks and steps
// to the next style, stored at once (Settings::SetCutStyle).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace snapfit {

class Button;
class PlayButtonSound;
class Settings;
class Text;

class CutStyleSelect final : public Component {
 public:
  // First activity: the label and the button's handler.
  void Start() override;

  // "Cut: Irregular" for the irregular style.
  static std::string LabelOf(int style);

  // Set by the scene set-up: steps the style.
  Ref<Button> StepButton;
  // Set by the scene set-up: names the chosen style.
  Ref<Text> Label;

 private:
  Ref<Settings> settings;
  Ref<PlayButtonSound> playButtonSound;
};

}  // namespace snapfit
