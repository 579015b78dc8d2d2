// The functions the browser build's page (and its tests) call: the same state
// dump the desktop program writes with --dump, as text, and the frame count.
#include <emscripten.h>

#include <string>

#include "app/Dump.h"
#include "platform/core/Engine.h"

extern "C" {

// The state dump as JSON text (valid until the next call); "null" before
// the game has started.
EMSCRIPTEN_KEEPALIVE const char* snapfit_dump() {
  static std::string text;
  snapfit::Engine* engine = snapfit::Engine::TryCurrent();
  text = engine ? snapfit::BuildDump(*engine).dump(-1, ' ', false,
                                                    nlohmann::json::error_handler_t::replace)
                : "null";
  return text.c_str();
}

// Frames completed so far (-1 before the game has started): cheap enough to
// poll every frame, where the dump is not.
EMSCRIPTEN_KEEPALIVE long snapfit_frame() {
  snapfit::Engine* engine = snapfit::Engine::TryCurrent();
  return engine ? engine->frame() : -1;
}

}  // extern "C"
