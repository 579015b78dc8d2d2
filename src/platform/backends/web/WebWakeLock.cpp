#include "platform/backends/web/WebWakeLock.h"

#include <emscripten.h>

#include <string>

#include "platform/core/Log.h"

// js/library_snapfit_wake_lock.js
extern "C" void snapfit_wake_lock_update(int want);

namespace snapfit {

void WebWakeLock::Want(bool want) { snapfit_wake_lock_update(want ? 1 : 0); }

}  // namespace snapfit

extern "C" {

// The browser refused the screen wake lock (said once).
EMSCRIPTEN_KEEPALIVE void snapfit_web_wake_lock_refused(const char* why) {
  snapfit::Log::Info(std::string("Screen wake lock - ") + why +
                     "; the screen may dim after the system's own time-out while a game is played");
}

}  // extern "C"
