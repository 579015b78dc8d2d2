/*
 * Show and Clear change the stored text, the label and the panel's active flag together.
 */
#include "platform/ui/LastingNotice.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace snapfit {

void LastingNotice::Awake() {
  // A Show that ran before Awake has already stored its text, so the panel stays up.
  if (text_.empty()) gameObject().SetActive(false);
}

void LastingNotice::Show(const std::string& text) {
  if (text.empty()) {
    Clear();
    return;
  }
  text_ = text;
  if (Text* label = Label.get()) label->text = text;
  gameObject().SetActive(true);
}

void LastingNotice::Clear() {
  text_.clear();
  if (Text* label = Label.get()) label->text.clear();
  gameObject().SetActive(false);
}

bool LastingNotice::shown() const { return !text_.empty() && gameObject().activeSelf(); }

}  // namespace snapfit
