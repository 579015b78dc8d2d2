#pragma once
// LastingNotice: a short text on a panel that stays on the screen until it
// is cleared (no time-out, no button), for a state the player should know
// about while it lasts: the game not being saved, a page parameter ignored.
// It takes no presses, so what lies under it can still be played; a screen
// places it where it covers no control. Its object is the panel (an Image),
// hidden while nothing is shown; the text is its child Text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace snapfit {

class Text;

class LastingNotice final : public Component {
 public:
  // Creation: hidden until Show.
  void Awake() override;

  // Shows `text` until Clear (or until another Show replaces it); an empty
  // text clears.
  void Show(const std::string& text);
  // Hides the notice.
  void Clear();
  // Something is shown, and what.
  bool shown() const;
  const std::string& text() const { return text_; }

  // Set by the builder: the child that shows the text.
  Ref<Text> Label;

 private:
  std::string text_;
};

}  // namespace snapfit
