#include "platform/backends/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/web/WebAssetFetch.h"
#include "platform/backends/web/WebDecoder.h"
#include "platform/backends/web/WebShare.h"
#include "platform/core/Engine.h"
#include "platform/services/Haptics.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

constexpr double kMaxFrameTime = 0.1;

WebBackend* g_backend = nullptr;  // the one open backend, for the page's callbacks

// Seconds the page has shown its picture of the start-up screen (index.html
// notes when it was first painted); 0 when it showed none.
EM_JS(double, PageStartupScreenSeconds, (), {
  var at = Module.startupScreenShownAt;
  return typeof at === "number" ? Math.max(0, performance.now() - at) / 1000 : 0;
});

// The page hidden (another tab, the phone's home screen, the tab closed) and
// shown again; pagehide also covers a page put into the back-forward cache.
EM_JS(void, ListenToPageVisibility, (), {
  document.addEventListener("visibilitychange",
                            function() { _snapfit_web_page_hidden(document.hidden ? 1 : 0); });
  window.addEventListener("pagehide", function() { _snapfit_web_page_hidden(1); });
  window.addEventListener("pageshow", function() { _snapfit_web_page_hidden(document.hidden ? 1 : 0); });
});

// A short buzz where the browser can (phones; a desktop browser ignores it).
EM_JS(void, VibrateFor, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

}  // namespace

}  // namespace snapfit

extern "C" {

// The page became hidden (1) or visible (0).
EMSCRIPTEN_KEEPALIVE void snapfit_web_page_hidden(int hidden) {
  if (snapfit::g_backend) snapfit::g_backend->OnPageHidden(hidden != 0);
}

// Another tab of the game took the storage over (snapfit-pre.js).
EMSCRIPTEN_KEEPALIVE void snapfit_web_stop() {
  if (snapfit::g_backend) snapfit::g_backend->Stop();
}

}  // extern "C"

namespace snapfit {

WebBackend::WebBackend() = default;

WebBackend::~WebBackend() {
  if (g_backend == this) g_backend = nullptr;
  if (audioOpened_) SetAudioDevice(nullptr);
  BackgroundDecoder::Install(nullptr);
  Haptics::SetVibrator(nullptr);
  WebShare::Uninstall();
}

void WebBackend::InstallDataFolderDefault() { WebStorage::InstallDataFolderDefault(); }

bool WebBackend::Init(const BackendOptions&, std::string* error) {
  // The large assets wait beside the page (under "assets/") until first needed.
  if (const char* root = std::getenv("SNAPFIT_ASSETS"); root && *root)
    AssetFetch::Install(
        std::make_unique<WebAssetFetch>(std::string(root) + "/remote.json", root, "assets/"));
  // Without threads, level pictures decode in a worker beside the page's
  // thread (the threaded page decodes them on threads).
  if (!Engine::backgroundThreads()) BackgroundDecoder::Install(std::make_unique<WebDecoder>());
  if (!canvas_.Open(error)) return false;
  g_backend = this;
  ListenToPageVisibility();
  storage_.Start();
  downloads_.Start();
  pictureChooser_.Start();
  textInput_.Start(canvas_);
  SetAudioDevice(SdlAudio::Open());
  audioOpened_ = true;
  Haptics::SetVibrator([](int ms) { VibrateFor(ms); });
  WebShare::Install();
  return true;
}

Renderer* WebBackend::renderer() { return canvas_.renderer(); }

void WebBackend::Stop() {
  OnPageHidden(true);
  // A save still being written on a thread ends now, and its copy joins the
  // one running, so the other tab loads it.
  BackgroundWriter::Global().Flush();
  WebStorage::Sync();
  stopped_ = true;
  emscripten_pause_main_loop();
}

void WebBackend::OnPageHidden(bool hidden) {
  if (hidden == hidden_ || stopped_) return;
  hidden_ = hidden;
  // No frame runs while the page is hidden, so the game hears it now, saves
  // now, and the storage is synced now: the tab may never come back.
  Engine* engine = Engine::TryCurrent();
  if (hidden) {
    Audio().SetPaused(true);
    if (engine) {
      engine->DeliverFocus(false);
      engine->DeliverPause(true);
    }
    if (Prefs::Global().dirty()) Prefs::Global().Flush();
    WebStorage::Sync();
    wakeLock_.Want(false);
  } else {
    Audio().SetPaused(false);
    if (engine) {
      engine->DeliverPause(false);
      engine->DeliverFocus(true);
    }
    lastFrameMs_ = 0;  // the hidden time is no frame time
  }
}

BackendEvents WebBackend::PollEvents(Engine& engine) {
  if (!focusDelivered_ && !hidden_) {
    focusDelivered_ = true;
    engine.DeliverFocus(true);
  }
  if (!firstFramePolled_) {
    // The game's first frame: the page's start-up screen has stood until now.
    firstFramePolled_ = true;
    Application::SetStartupScreenShown(PageStartupScreenSeconds());
  }
  canvas_.UpdateScreenSize();
  const double now = emscripten_get_now();
  if (canvas_.PushInput(engine) || lastInputMs_ == 0) lastInputMs_ = now;
  // The screen stays on while a game is played, until the sleep time-out
  // has passed without a touch.
  wakeLock_.Want(!hidden_ && Application::KeepScreenOn((now - lastInputMs_) / 1000.0));
  return {};
}

double WebBackend::FrameTime() {
  const double now = emscripten_get_now();
  double dt = 1.0 / 60;  // the first frame
  if (lastFrameMs_ > 0) dt = (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  return std::clamp(dt, 1e-4, kMaxFrameTime);
}

void WebBackend::RunFrames(std::function<bool()> frame, std::function<void()> done) {
  frame_ = std::move(frame);
  done_ = std::move(done);
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* self = static_cast<WebBackend*>(arg);
        // The browser calls at the display's rate; a lower target frame
        // rate skips some of its calls.
        if (!self->frameSkip_.Due(emscripten_get_now() / 1000.0, Application::targetFrameRate()))
          return;
        if (self->frame_ && self->frame_()) return;
        emscripten_cancel_main_loop();
        self->frame_ = nullptr;
        if (auto done = std::move(self->done_)) done();
      },
      this, 0, true);
}

}  // namespace snapfit
