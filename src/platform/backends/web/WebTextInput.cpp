#include "platform/backends/web/WebTextInput.h"

#include <emscripten.h>

#include <string>

#include "platform/backends/web/WebCanvas.h"
#include "platform/input/TextInput.h"

// js/library_snapfit_text_input.js
extern "C" void snapfit_text_input_start(const char* text, int maxChars, double x, double y,
                                         double width, double height);
extern "C" void snapfit_text_input_place(double x, double y, double width, double height);
extern "C" void snapfit_text_input_stop();

namespace snapfit {
namespace {

// A rectangle of screen pixels (origin bottom left) in the canvas's CSS
// pixels (origin top left), as the page lays out the input.
struct CssRect {
  double x, y, width, height;
};
CssRect ToCss(const WebCanvas& canvas, const Rect& r) {
  const double sx = canvas.pixelsPerCssX(), sy = canvas.pixelsPerCssY();
  return {r.x / sx, (double(canvas.screenHeight()) - r.y - r.height) / sy, r.width / sx,
          r.height / sy};
}

}  // namespace

WebTextInput::~WebTextInput() { TextInput::SetDriver({}); }

void WebTextInput::Start(const WebCanvas& canvas) {
  const WebCanvas* at = &canvas;
  TextInput::SetDriver({[at](const TextInput::Request& r) {
                          const CssRect c = ToCss(*at, r.screen);
                          snapfit_text_input_start(r.text.c_str(), r.maxChars, c.x, c.y, c.width,
                                                   c.height);
                        },
                        [] { snapfit_text_input_stop(); },
                        [at](const Rect& screen) {
                          const CssRect c = ToCss(*at, screen);
                          snapfit_text_input_place(c.x, c.y, c.width, c.height);
                        },
                        true});
}

}  // namespace snapfit

extern "C" {

// The page's input holds `text` (UTF-8) with `caret` characters before the caret.
EMSCRIPTEN_KEEPALIVE void snapfit_web_text_changed(const char* text, int caret) {
  snapfit::TextInput::Push({snapfit::TextInputEvent::Kind::Replace, text ? text : "", caret});
}

// Enter (accept != 0) or Escape in the page's input.
EMSCRIPTEN_KEEPALIVE void snapfit_web_text_key(int accept) {
  snapfit::TextInput::Push(
      {accept ? snapfit::TextInputEvent::Kind::Accept : snapfit::TextInputEvent::Kind::Cancel});
}

}  // extern "C"
