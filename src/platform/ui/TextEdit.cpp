/*
 * Edits a line of text as code points, so the caret is a character index between 0 and the length.
 * Typed, replaced and starting text all pass through Insert, which filters it and moves the caret;
 * the other edits are handled in Apply.
 */
#include "platform/ui/TextEdit.h"

#include <algorithm>

#include "platform/ui/Text.h"

namespace snapfit {
namespace {

// Characters a one-line field never holds: C0 and C1 controls, DEL, the
// stand-in of malformed UTF-8 and the line and paragraph separators.
bool IsControl(char32_t c) {
  // Decode checks only byte patterns, so surrogates and values above 0x10FFFF can arrive here.
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD || c == 0x2028 || c == 0x2029 ||
         (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF;
}

std::string Encode(const std::u32string& chars, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < chars.size(); ++i) out += Text::Utf8(chars[i]);
  return out;
}

}  // namespace

void TextEdit::Reset(const std::string& text, int maxChars) {
  chars_.clear();
  caret_ = 0;
  // Set before Insert, which reads it; refused_ is cleared afterwards, so characters dropped from
  // the starting text do not count.
  maxChars_ = std::max(1, maxChars);
  Insert(text);
  refused_ = false;
}

void TextEdit::Insert(const std::string& utf8) {
  for (const char32_t c : Text::Decode(utf8)) {
    if (IsControl(c) || (accepts && !accepts(c)) || int(chars_.size()) >= maxChars_) {
      refused_ = true;
      continue;
    }
    chars_.insert(chars_.begin() + caret_, c);
    ++caret_;
  }
}

TextEdit::Outcome TextEdit::Apply(const TextInputEvent& e) {
  using K = TextInputEvent::Kind;
  const int n = int(chars_.size());
  switch (e.kind) {
    case K::Insert:
      Insert(e.text);
      break;
    case K::Replace: {
      // The platform's own field: its text as a whole, the caret where it says.
      chars_.clear();
      caret_ = 0;
      Insert(e.text);
      // Insert left the caret at the end, so the minimum keeps it inside a text that filtering
      // shortened; a negative caret leaves it there.
      if (e.caret >= 0) caret_ = std::min(caret_, e.caret);
      break;
    }
    case K::Backspace:
      if (caret_ > 0) chars_.erase(size_t(--caret_), 1);
      break;
    case K::Delete:
      if (caret_ < n) chars_.erase(size_t(caret_), 1);
      break;
    case K::Left:
      caret_ = std::max(0, caret_ - 1);
      break;
    case K::Right:
      caret_ = std::min(n, caret_ + 1);
      break;
    case K::Home:
      caret_ = 0;
      break;
    case K::End:
      caret_ = n;
      break;
    case K::Accept:
      return Outcome::Accepted;
    case K::Cancel:
      return Outcome::Cancelled;
  }
  return Outcome::Editing;
}

std::string TextEdit::text() const { return Encode(chars_, chars_.size()); }

std::string TextEdit::textBeforeCaret() const { return Encode(chars_, size_t(caret_)); }

}  // namespace snapfit
