// The functions the browser build's page (and its tests) call: the same state
// dump the desktop program writes with --dump, as text, the frame count, the
// loading indicator's state, the target frame rate, and the notices to show.
#include <emscripten.h>
#include <malloc.h>

#include <string>

#include "app/App.h"
#include "app/Dump.h"
#include "platform/core/Engine.h"
#include "platform/storage/AppSettings.h"
#include "platform/ui/Image.h"
#include "settings/LOADING.h"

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

// The game's work in the last frame, in milliseconds (0 before the first):
// the rest of a browser frame is the browser's own (compositing, the GPU).
EMSCRIPTEN_KEEPALIVE double snapfit_frame_ms() { return snapfit::App::LastFrameMs(); }

// Frames the renderer drew so far: a frame that changes nothing on the
// screen sends nothing to WebGL and is not counted (an idle menu's).
EMSCRIPTEN_KEEPALIVE long snapfit_rendered_frames() { return snapfit::App::RenderedFrames(); }

// Frames drawn so far (-1 before the game has started): behind the frame
// count while frames are held undrawn at the end of a scene's load.
EMSCRIPTEN_KEEPALIVE long snapfit_drawn_frames() {
  snapfit::Engine* engine = snapfit::Engine::TryCurrent();
  return engine ? engine->drawnFrames() : -1;
}

// How lit the progress indicator is: the sum of its four segments' alpha
// (0 to 4), or -1 while no indicator is shown. Cheap enough to poll every
// frame while a scene loads.
EMSCRIPTEN_KEEPALIVE float snapfit_loading() {
  snapfit::Engine* engine = snapfit::Engine::TryCurrent();
  snapfit::LOADING* loading = engine ? engine->FindObjectOfType<snapfit::LOADING>() : nullptr;
  if (!loading) return -1;
  float lit = 0;
  for (const auto* segment : {&loading->L1, &loading->L2, &loading->L3, &loading->L4})
    if (const snapfit::Image* image = segment->get()) lit += image->color.a;
  return lit;
}

// The notices for the player posted since the last call (App::TakeNotices),
// as a JSON array of texts (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* snapfit_take_notices() {
  static std::string text;
  text = nlohmann::json(snapfit::App::TakeNotices())
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// The active scene's name (valid until the next call): cheap, where the dump is not.
EMSCRIPTEN_KEEPALIVE const char* snapfit_scene() {
  static std::string name;
  snapfit::Engine* engine = snapfit::Engine::TryCurrent();
  name = engine ? engine->activeSceneName() : std::string();
  return name.c_str();
}

// 1 when scene loads and saves run on threads (the threaded build), else 0.
// Bytes of the heap in use by allocations now (the wasm memory itself
// never shrinks, so this shows what a left game gave back).
EMSCRIPTEN_KEEPALIVE double snapfit_heap_in_use() { return double(mallinfo().uordblks); }

EMSCRIPTEN_KEEPALIVE int snapfit_threads() { return snapfit::Engine::backgroundThreads() ? 1 : 0; }

// Sets the target frame rate as the game would (tests of the frame pacing).
EMSCRIPTEN_KEEPALIVE void snapfit_set_target_frame_rate(int framesPerSecond) {
  snapfit::Application::SetTargetFrameRate(framesPerSecond);
}

}  // extern "C"
