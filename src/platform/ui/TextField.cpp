/*
 * Connects platform text input to a TextEdit and shows the result. Begin starts the input, Update
 * applies the waiting events each frame, and End stops it; Show then brings label and caret into
 * line with the state.
 */
#include "platform/ui/TextField.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace snapfit {

void TextField::Begin(const std::string& text, int maxChars) {
  const Text* label = Label.get();
  Font* font = label ? Font::Get(label->fontPath()) : nullptr;
  // Must be set before Reset, which filters the starting text through it. Without a font, nothing
  // is refused here.
  edit_.accepts = [font](char32_t c) { return !font || c == U' ' || font->Has(c); };
  edit_.Reset(text, maxChars);
  editing_ = true;
  blink_ = 0;
  TextInput::Start({edit_.text(), maxChars, UiScreenRectOf(gameObject())});
  Show();
}

void TextField::End() {
  // Without this check, destroying an idle field would stop input that another field had started.
  if (!editing_) return;
  editing_ = false;
  TextInput::Stop();
  Show();
}

void TextField::OnDestroy() { End(); }

void TextField::Update() {
  if (!editing_) return;
  if (!TextInput::active()) {
    // Another field asked for text meanwhile: this one has stopped.
    editing_ = false;
    Show();
    return;
  }
  for (const TextInputEvent& e : TextInput::Take()) {
    blink_ = 0;  // the caret shows while typing
    switch (edit_.Apply(e)) {
      case TextEdit::Outcome::Editing:
        continue;
      case TextEdit::Outcome::Accepted: {
        // The edit ends before the handler runs, so the handler can call Begin again; the rest of
        // this batch of events is dropped.
        End();
        const std::string text = edit_.text();
        onAccept.Invoke(text);
        return;
      }
      case TextEdit::Outcome::Cancelled:
        End();
        onCancel.Invoke();
        return;
    }
  }
  blink_ += Time::deltaTime();
  TextInput::Place(UiScreenRectOf(gameObject()));
  Show();
}

void TextField::Show() {
  const bool own = !TextInput::platformShowsText();
  if (Text* label = Label.get()) label->text = own || !editing_ ? edit_.text() : std::string();
  Image* caret = Caret.get();
  if (!caret) return;
  // The period is 1 second: blink_ 1.3 leaves 0.3, shown; 1.7 leaves 0.7, hidden.
  const bool on = editing_ && own && std::fmod(blink_, 2 * kBlinkSeconds) < kBlinkSeconds;
  if (caret->gameObject().activeSelf() != on) caret->gameObject().SetActive(on);
  Text* label = Label.get();
  auto* caretRect = caret->gameObject().GetComponent<RectTransform>();
  if (!on || !label || !caretRect) return;
  // The caret stands after the text before it, measured in the label's font.
  const std::string shown = label->text;
  // PreferredSize measures the label's own text, so the part before the caret is swapped in
  // briefly and the shown text put back.
  label->text = edit_.textBeforeCaret();
  const float before = label->PreferredSize(UiScaleOf(label->gameObject())).x;
  label->text = shown;
  // Label at 120, field at 100 and 35 of text before the caret give 55.
  const float x = UiRectOf(label->gameObject()).x - UiRectOf(gameObject()).x + before;
  Vec2 at = caretRect->anchoredPosition;
  at.x = x;
  caretRect->anchoredPosition = at;
}

}  // namespace snapfit
