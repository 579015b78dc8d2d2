#pragma once
// StepSelect: a button of the difficulty panel that steps through the few
// values of one stored option and names the one chosen ("Cut: Classic",
// "No preview"); a press clicks and stores the next value at once. The
// scene set-up gives the names and how the option is read and stored (the
// cut style, the challenge options).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace snapfit {

class Button;
class PlayButtonSound;
class Text;

class StepSelect final : public Component {
 public:
  // First activity: the label and the button's handler.
  void Start() override;

  // Set by the scene set-up: the value's names (value v is Names[v]), how the
  // stored value is read (one outside the names reads as 0) and stored.
  std::vector<std::string> Names;
  std::function<int()> Read;
  std::function<void(int)> Store;
  // Set by the scene set-up: steps the value, and names it.
  Ref<Button> StepButton;
  Ref<Text> Label;

 private:
  int Current() const;
  void ShowValue(int value);

  Ref<PlayButtonSound> playButtonSound;
};

}  // namespace snapfit
