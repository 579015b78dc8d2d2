#pragma once
// TextField: a one-line field the player types into. Begin asks the platform
// for text (TextInput) and edits a TextEdit with what arrives, frame by
// frame; the Label shows the text and the Caret a blinking bar after the
// character before the caret, unless the platform shows the text itself (the
// page's own field laid over this one). Enter accepts, Escape cancels; both
// end the edit. Characters the Label's font cannot draw are not taken.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/TextEdit.h"
#include "platform/ui/UiEvent.h"

namespace snapfit {

class Image;
class Text;

class TextField final : public Component {
 public:
  // Frame tick: applies the typed events, then shows the text and the caret.
  void Update() override;
  // The object ends: an edit in progress stops asking the platform.
  void OnDestroy() override;

  // Starts editing `text` (at most `maxChars` characters).
  void Begin(const std::string& text, int maxChars);
  // Ends editing without accepting or cancelling (nothing fires).
  void End();
  bool editing() const { return editing_; }
  const TextEdit& edit() const { return edit_; }
  // The text being edited (UTF-8).
  std::string text() const { return edit_.text(); }

  // Enter: the text as it stands.
  UiEvent<const std::string&> onAccept;
  // Escape.
  UiEvent<> onCancel;

  // Set by the scene set-up: the text shown (aligned left) and the caret bar.
  Ref<Text> Label;
  Ref<Image> Caret;
  // Seconds the caret shows, then hides, while editing.
  static constexpr float kBlinkSeconds = 0.5f;

 private:
  void Show();

  TextEdit edit_;
  bool editing_ = false;
  float blink_ = 0;
};

}  // namespace snapfit
