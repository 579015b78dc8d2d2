#include "platform/backends/Backend.h"

#include <cstdlib>

#include "platform/backends/headless/HeadlessBackend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/WebBackend.h"
#else
#include "platform/backends/sdl/SdlBackend.h"
#endif
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/BackgroundWriter.h"

namespace snapfit {
namespace {

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

// The browser build has one window backend: the page's canvas.
#ifdef __EMSCRIPTEN__
using WindowBackend = WebBackend;
#else
using WindowBackend = SdlBackend;
#endif

Backend::~Backend() = default;

void Backend::RunFrames(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  done();
}

void InstallBackendDefaults(bool headless) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The default page has no threads (they need a cross-origin isolated page):
  // scene preloads run in steps on the main thread.
  Engine::SetBackgroundThreads(false);
  // The saved game is then built and written inside the save itself.
  BackgroundWriter::Global().SetSynchronous(true);
#elif defined(__EMSCRIPTEN__)
  // The threaded page (cross-origin isolated): pictures are decoded and saves
  // written on threads as on the desktop. Scene preloads still run as steps,
  // since only a step can wait for an asset the page fetches on first need;
  // the steps hand their decoding to threads. The save writer starts now,
  // from the pool of workers made before main(), so a save waited for at
  // pause never waits for a thread the page would only start after the frame.
  Engine::SetSteppedPreloads(true);
  BackgroundWriter::Global().StartWorker();
#endif
  // The headless backend uses the data folder's own default; the window
  // uses the folder SDL names for this platform (the browser: the folder the
  // page keeps in IndexedDB).
  if (!headless) WindowBackend::InstallDataFolderDefault();
}

std::unique_ptr<Backend> CreateBackend(bool headless, const BackendOptions& options) {
  std::unique_ptr<Backend> backend;
  if (headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    backend = std::make_unique<WindowBackend>();
  }
  std::string error;
  if (!backend->Init(options, &error)) {
    Log::Error(std::string("Backend ") + backend->name() + " could not start: " + error);
    if (!headless && !EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") &&
        !EnvSet("WAYLAND_DISPLAY")) {
      Log::Error(
          "Backend: no display is set (DISPLAY and WAYLAND_DISPLAY are empty); run under a "
          "desktop or xvfb-run, set SDL_VIDEODRIVER=offscreen for a hidden window, or use "
          "--headless");
    }
    return nullptr;
  }
  Log::Info(std::string("Backend: ") + backend->name() + ", " + std::to_string(options.width) +
            "x" + std::to_string(options.height));
  return backend;
}

}  // namespace snapfit
