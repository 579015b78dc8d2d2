// The functions the browser build's page (and its tests) call: the same state
// dump the desktop program writes with --dump, as text.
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

}  // extern "C"
