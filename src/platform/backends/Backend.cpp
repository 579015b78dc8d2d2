#include "platform/backends/Backend.h"

#include <cstdlib>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/core/Log.h"

namespace snapfit {
namespace {

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

Backend::~Backend() = default;

void InstallBackendDefaults(bool headless) {
  // The headless backend uses the data folder's own default; the window
  // uses the folder SDL names for this platform.
  if (!headless) SdlBackend::InstallDataFolderDefault();
}

std::unique_ptr<Backend> CreateBackend(bool headless, const BackendOptions& options) {
  std::unique_ptr<Backend> backend;
  if (headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    backend = std::make_unique<SdlBackend>();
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
