#pragma once
// TextEdit: the text of a field being edited and its caret, changed by the
// platform's TextInputEvents. It holds whole characters only: malformed
// UTF-8 and control characters (line ends, tabs) are never taken, nor more
// than maxChars characters, nor any character `accepts` refuses (the
// characters the field's font cannot draw). What was refused is remembered
// until the next Reset, so the field can say so.
#include <functional>
#include <string>

#include "platform/input/TextInput.h"

namespace snapfit {

class TextEdit final {
 public:
  enum class Outcome { Editing, Accepted, Cancelled };

  // Starts again with `text` (filtered as typed text is), the caret at its end.
  void Reset(const std::string& text, int maxChars);
  // Applies one event; Accept and Cancel end the edit (the text stays as it is).
  Outcome Apply(const TextInputEvent& event);

  // The text, UTF-8.
  std::string text() const;
  // The text before the caret, UTF-8 (where the caret is drawn).
  std::string textBeforeCaret() const;
  int caret() const { return caret_; }
  int length() const { return int(chars_.size()); }
  int maxChars() const { return maxChars_; }
  // Some typed character was not taken since the last Reset (too long, or refused).
  bool refusedSome() const { return refused_; }

  // Characters the field can show; empty takes every one.
  std::function<bool(char32_t)> accepts;

 private:
  // Inserts the acceptable characters of `utf8` at the caret, up to maxChars.
  void Insert(const std::string& utf8);

  std::u32string chars_;
  int caret_ = 0;
  int maxChars_ = 40;
  bool refused_ = false;
};

}  // namespace snapfit
