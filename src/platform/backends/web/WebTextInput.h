#pragma once
// Text typed in the browser, for a field of the game that asks for it.
//
// Provides:
// - a real <input> of the page laid over the game's field while text is
//   asked for (TextInput), so a phone's on-screen keyboard opens and the
//   browser's own editing, input methods and selection work; focused within
//   the tap's user activation, else at the next touch or click
// - every change of its text handed to the game as a whole (the text and the
//   caret), Enter as accept and Escape as cancel
// - the field following the game's field when the screen turns
// Limits: the input shows the text itself, so the game's field shows none of
// it while the input is there.
// Depends on: js/library_snapfit_text_input.js, WebCanvas (device pixels per
// CSS pixel).
namespace snapfit {

class WebCanvas;

class WebTextInput final {
 public:
  WebTextInput() = default;
  // Removes its driver from TextInput.
  ~WebTextInput();

  // Makes it TextInput's driver; `canvas` outlives it.
  void Start(const WebCanvas& canvas);

 private:
  WebTextInput(const WebTextInput&) = delete;
  WebTextInput& operator=(const WebTextInput&) = delete;
};

}  // namespace snapfit
