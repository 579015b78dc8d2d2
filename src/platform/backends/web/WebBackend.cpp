#include "platform/backends/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioDevice.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/web/WebAssetFetch.h"
#include "platform/backends/web/WebDecoder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureImport.h"
#include "platform/storage/PictureInbox.h"
#include "platform/storage/PicturesFolder.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

constexpr double kMaxFrameTime = 0.1;
constexpr const char* kCanvas = "#canvas";

WebBackend* g_backend = nullptr;  // the one open backend, for the page's callbacks

// Copies the data folder to IndexedDB. Calls made while a copy runs are
// joined into one more copy after it, so the last save always reaches it.
// Module.snapfitStorage tells the page (and its tests) how far it is.
//
// A copy lists the folder first and reads the files later. A file listed
// and gone before it is read (a save on the writer thread renaming its
// temporary file in between) ends the copy with an error while the rest of
// it is still being stored, and the renamed file is not in it. So a failed
// copy is made again, up to kRetries times in a row: the new copy starts
// once the failed one's writes are done (IndexedDB runs them in order) and
// takes what it missed.
EM_JS(void, SyncStorageToBrowser, (), {
  var kRetries = 3;
  var s = Module.snapfitStorage || (Module.snapfitStorage = {syncs : 0, busy : false, again : false});
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  FS.syncfs(false, function(err) {
    s.busy = false;
    s.syncs++;
    if (err) {
      s.failures = (s.failures || 0) + 1;
      var retry = s.failures <= kRetries;
      console.error("snapfit: saving to the browser's storage failed: " + err +
                    (retry ? "; the data folder is copied again"
                           : "; the " + kRetries + " copies made again failed too, so the next save tries again"));
      if (retry) s.again = true;
    } else {
      s.failures = 0;
    }
    if (s.again) {
      s.again = false;
      _snapfit_web_sync_again();
    }
  });
});

// Seconds the page has shown its picture of the start-up screen (index.html
// notes when it was first painted); 0 when it showed none.
EM_JS(double, PageStartupScreenSeconds, (), {
  var at = Module.startupScreenShownAt;
  return typeof at === "number" ? Math.max(0, performance.now() - at) / 1000 : 0;
});

// The exported picture becomes a download with the same name; the in-memory
// copy goes (the browser keeps the file now).
EM_JS(void, DownloadFile, (const char* pathPtr), {
  var path = UTF8ToString(pathPtr);
  var bytes = FS.readFile(path);
  var blob = new Blob([bytes], {type : "image/png"});
  var link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = path.substring(path.lastIndexOf("/") + 1);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  FS.unlink(path);
});

// The page's file system, IndexedDB and DOM live on the page's thread: a
// save or an export finished on another thread (the threaded build's writer
// and export threads) queues its storage copy or download to that thread and
// goes on at once; on the page's thread it runs there and then.
void SyncStorageFromAnyThread() { MAIN_THREAD_ASYNC_EM_ASM(_snapfit_web_sync_again()); }

// EM_ASM names its arguments $0, $1...: not an identifier C++ allows.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
void DownloadFromAnyThread(const std::string& path) {
  char* copy = strdup(path.c_str());  // freed by snapfit_web_download
  if (copy) MAIN_THREAD_ASYNC_EM_ASM(_snapfit_web_download($0), copy);
}
#pragma clang diagnostic pop

// The page hidden (another tab, the phone's home screen, the tab closed) and
// shown again; pagehide also covers a page put into the back-forward cache.
EM_JS(void, ListenToPageVisibility, (), {
  document.addEventListener("visibilitychange",
                            function() { _snapfit_web_page_hidden(document.hidden ? 1 : 0); });
  window.addEventListener("pagehide", function() { _snapfit_web_page_hidden(1); });
  window.addEventListener("pageshow", function() { _snapfit_web_page_hidden(document.hidden ? 1 : 0); });
});

// The picture chooser: a hidden <input type=file accept="image/*"> (on a
// phone it offers the camera and the gallery). Browsers open it only inside
// a user's gesture, and the game learns of a tap in the frame after the
// page's touchend, so: when the tap's activation still holds
// (navigator.userActivation) it opens at once; otherwise it waits for the
// next touchend or click on the page and opens there. Files dropped on the
// page take the same way as a chosen one (and the browser does not open
// them in place of the game). A file larger than `limit` bytes is refused
// before it is read; otherwise its bytes go to the game.
EM_JS(void, InstallPictureChooser, (double limit), {
  var input = document.createElement("input");
  input.type = "file";
  input.accept = "image/*";
  input.id = "snapfit-picture-input";
  input.style.display = "none";
  document.body.appendChild(input);
  var chooser = Module.snapfitPictureChooser = {wanted : false, input : input};
  chooser.open = function() {
    chooser.wanted = false;
    input.value = "";
    input.click();
  };
  var onGesture = function() {
    if (chooser.wanted) chooser.open();
  };
  document.addEventListener("touchend", onGesture, true);
  document.addEventListener("click", onGesture, true);
  var take = function(file) {
    var name = file.name || "";
    var nameSize = lengthBytesUTF8(name) + 1;
    var namePtr = _malloc(nameSize);
    stringToUTF8(name, namePtr, nameSize);
    if (file.size > limit) {
      _snapfit_web_picture_too_large(namePtr, file.size);
      _free(namePtr);
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      var data = _malloc(bytes.length || 1);
      HEAPU8.set(bytes, data);
      _snapfit_web_picture_read(namePtr, data, bytes.length);
      _free(data);
      _free(namePtr);
    }, function(err) {
      console.error("snapfit: the chosen picture could not be read: " + err);
      _snapfit_web_picture_unreadable(namePtr);
      _free(namePtr);
    });
  };
  input.addEventListener("change", function() {
    var file = input.files && input.files[0];
    if (file) take(file);
  });
  var carriesFiles = function(e) {
    return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types || [], "Files") >= 0;
  };
  document.addEventListener("dragover", function(e) {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", function(e) {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    var files = e.dataTransfer.files;
    for (var i = 0; i < files.length; ++i) take(files[i]);
  });
});

// The screen kept on (Screen Wake Lock) while `want` holds; called every
// frame. A request is answered later and may be refused (no such API, the
// page not visible, a browser setting): a refusal is said once and the
// request is tried again at most every 5 s. The browser lets the lock go
// itself when the page is hidden; the next wanted frame asks again.
// Module.snapfitWakeLock tells the page (and its tests) the state.
EM_JS(void, UpdateWakeLock, (int want), {
  var w = Module.snapfitWakeLock;
  if (!w) {
    w = Module.snapfitWakeLock = {wanted : false, held : false, pending : false, requests : 0,
                                  releases : 0, refused : "", retryAt : 0, said : false};
  }
  w.wanted = !!want;
  if (w.wanted && !w.held && !w.pending && performance.now() >= w.retryAt) {
    var refuse = function(why) {
      w.pending = false;
      w.refused = why;
      w.retryAt = performance.now() + 5000;
      if (!w.said) {
        w.said = true;
        var size = lengthBytesUTF8(why) + 1;
        var text = _malloc(size);
        stringToUTF8(why, text, size);
        _snapfit_web_wake_lock_refused(text);
        _free(text);
      }
    };
    if (!navigator.wakeLock) {
      w.retryAt = Infinity;
      refuse("this browser has no Screen Wake Lock");
      return;
    }
    w.pending = true;
    w.requests++;
    navigator.wakeLock.request("screen").then(function(lock) {
      w.pending = false;
      lock.addEventListener("release", function() {
        w.releases++;
        if (w.lock === lock) {
          w.lock = null;
          w.held = false;
        }
      });
      if (!w.wanted) {
        lock.release();
        return;
      }
      w.lock = lock;
      w.held = true;
    }, function(err) { refuse(String(err && err.message || err)); });
  } else if (!w.wanted && w.lock) {
    var lock = w.lock;
    w.lock = null;
    w.held = false;
    lock.release();
  }
});

EM_JS(void, OpenPictureChooser, (), {
  var chooser = Module.snapfitPictureChooser;
  if (!chooser) return;
  if (navigator.userActivation && navigator.userActivation.isActive) {
    chooser.open();
  } else {
    chooser.wanted = true;
  }
});

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebBackend* b = g_backend;
  if (!b) return true;
  using K = InputEvent::Kind;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at{float(t.targetX) * b->pixelsPerCssX(),
                  float(b->screenHeight()) - float(t.targetY) * b->pixelsPerCssY()};
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        b->QueueInput({K::TouchBegan, at, b->TouchIdFor(t.identifier, true)});
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: {
        const int id = b->TouchIdFor(t.identifier, false);
        if (id >= 0) b->QueueInput({K::TouchMoved, at, id});
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
        const int id = b->TouchIdFor(t.identifier, false);
        if (id < 0) break;
        b->QueueInput(
            {type == EMSCRIPTEN_EVENT_TOUCHEND ? K::TouchEnded : K::TouchCancelled, at, id});
        b->ReleaseTouch(t.identifier);
        break;
      }
      default:
        break;
    }
  }
  return true;  // handled: the page neither scrolls, zooms nor makes mouse events of it
}

int MouseButtonIndex(unsigned short browserButton) {
  switch (browserButton) {
    case 0:
      return 0;
    case 1:
      return 2;  // middle
    case 2:
      return 1;  // right
    default:
      return -1;
  }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebBackend* b = g_backend;
  if (!b) return true;
  using K = InputEvent::Kind;
  // The pixel centre under the pointer, origin bottom left.
  const Vec2 at{(float(e->targetX) + 0.5f) * b->pixelsPerCssX(),
                float(b->screenHeight()) - (float(e->targetY) + 0.5f) * b->pixelsPerCssY()};
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      b->QueueInput({K::MouseMove, at, 0});
      break;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const int button = MouseButtonIndex(e->button);
      if (button >= 0)
        b->QueueInput({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::MouseDown : K::MouseUp, at, button});
      break;
    }
    default:
      break;
  }
  return true;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  WebBackend* b = g_backend;
  if (!b) return true;
  // One wheel step is about 100 CSS pixels (or 3 lines) in the browsers.
  double steps = e->deltaY;
  if (e->deltaMode == DOM_DELTA_PIXEL) steps /= 100.0;
  if (e->deltaMode == DOM_DELTA_LINE) steps /= 3.0;
  if (e->deltaMode == DOM_DELTA_PAGE) steps *= 3.0;
  InputEvent wheel{InputEvent::Kind::Wheel, {}, 0};
  wheel.wheel = float(-steps);  // the browser's positive deltaY is towards the user
  b->QueueInput(wheel);
  return true;
}

EM_BOOL OnContextMenu(int, const EmscriptenMouseEvent*, void*) { return true; }

// The browser may take the WebGL context away (a phone short of GPU memory,
// a driver reset, a tab long in the background) and give it back later.
// Answering true cancels the loss event's default, which is what lets the
// browser restore the context at all.
EM_BOOL OnWebGlLost(int, const void*, void*) {
  if (g_backend) g_backend->OnContextLost();
  return true;
}

EM_BOOL OnWebGlRestored(int, const void*, void*) {
  if (g_backend) g_backend->OnContextRestored();
  return true;
}

// The page reads WebGL's error flag about every two seconds: each read waits
// for the GPU process to finish all the page sent before it (a whole frame's
// drawing and uploads), which would hold every frame's script until then.
constexpr int kErrorCheckFrames = 120;

std::string WholeMegabytes(double bytes) {
  return std::to_string((static_cast<unsigned long long>(bytes) + (1u << 19)) >> 20) + " MB";
}

}  // namespace

}  // namespace snapfit

extern "C" {

// The page became hidden (1) or visible (0).
EMSCRIPTEN_KEEPALIVE void snapfit_web_page_hidden(int hidden) {
  if (snapfit::g_backend) snapfit::g_backend->OnPageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void snapfit_web_sync_again() { snapfit::SyncStorageToBrowser(); }

// An exported picture's download (the path was copied for the queue: freed here).
EMSCRIPTEN_KEEPALIVE void snapfit_web_download(char* path) {
  snapfit::DownloadFile(path);
  std::free(path);
}

// The browser refused the screen wake lock (said once).
EMSCRIPTEN_KEEPALIVE void snapfit_web_wake_lock_refused(const char* why) {
  snapfit::Log::Info(std::string("Screen wake lock - ") + why +
                     "; the screen may dim after the system's own time-out while a game is played");
}

// The chooser's file: its bytes, or why it was not read.
EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_read(const char* name, const unsigned char* data,
                                                   int size) {
  snapfit::PictureInbox::PushBytes(name, std::string(reinterpret_cast<const char*>(data),
                                                     size_t(std::max(size, 0))));
}

EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_too_large(const char* name, double size) {
  snapfit::PictureInbox::PushRefused(
      name, std::string(name) + " is too large: " + snapfit::WholeMegabytes(size) + " (up to " +
                snapfit::WholeMegabytes(double(snapfit::kMaxPictureFileBytes)) + ")");
}

EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_unreadable(const char* name) {
  snapfit::PictureInbox::PushRefused(name, std::string(name) + " could not be read");
}

}  // extern "C"

namespace snapfit {

WebBackend::WebBackend() = default;

WebBackend::~WebBackend() {
  if (g_backend == this) g_backend = nullptr;
  SetWriteListener(nullptr);
  PicturesFolder::SetExportListener(nullptr);
  PictureInbox::SetPicker(nullptr);
  if (audioOpened_) SetAudioDevice(nullptr);
  BackgroundDecoder::Install(nullptr);
  if (context_ > 0) emscripten_webgl_make_context_current(context_);
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebBackend::InstallDataFolderDefault() {
  DataFolder::SetDefaultProvider([] { return std::string(kDataFolder); });
  Log::SetFileLimit(kLogLimit);
}

bool WebBackend::Init(const BackendOptions&, std::string* error) {
  // The large assets wait beside the page (under "assets/") until first needed.
  if (const char* root = std::getenv("SNAPFIT_ASSETS"); root && *root)
    AssetFetch::Install(
        std::make_unique<WebAssetFetch>(std::string(root) + "/remote.json", root, "assets/"));
  // Without threads, level pictures decode in a worker beside the page's
  // thread (the threaded page decodes them on threads).
  if (!Engine::backgroundThreads()) BackgroundDecoder::Install(std::make_unique<WebDecoder>());
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = false;  // the page behind never shows through
  attrs.depth = false;
  attrs.stencil = false;
  attrs.antialias = false;
  attrs.premultipliedAlpha = false;
  attrs.majorVersion = 1;  // WebGL 1 is OpenGL ES 2.0
  attrs.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    if (error) *error = "this browser gives the page no WebGL";
    return false;
  }
  context_ = int(context);
  emscripten_webgl_make_context_current(context);
  std::string why;
  renderer_ = GlRenderer::Create(&why);
  if (!renderer_) {
    if (error) *error = "the WebGL renderer could not start: " + why;
    return false;
  }
  renderer_->SetErrorCheckInterval(kErrorCheckFrames);
  g_backend = this;
  UpdateScreenSize();

  emscripten_set_touchstart_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, false, OnWheel);
  emscripten_set_dblclick_callback(kCanvas, nullptr, false, OnContextMenu);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, false, OnWebGlLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, false, OnWebGlRestored);
  ListenToPageVisibility();

  // Every saved file reaches the browser's storage right after the save.
  SetWriteListener([](const std::string&) { SyncStorageFromAnyThread(); });
  PicturesFolder::SetExportListener([](const std::string& path) { DownloadFromAnyThread(path); });
  // The "+" tile opens the browser's picture chooser instead of the desktop's panel.
  InstallPictureChooser(double(kMaxPictureFileBytes));
  PictureInbox::SetPicker([] { OpenPictureChooser(); });

  SetAudioDevice(SdlAudio::Open());
  audioOpened_ = true;
  return true;
}

Renderer* WebBackend::renderer() { return renderer_.get(); }

void WebBackend::OnContextLost() {
  if (!renderer_) return;
  Log::Error("Drawing: the browser took the WebGL context away; the game goes on undrawn "
            "until the browser gives it back");
  // Its GL objects went with the context; on a lost context the calls that
  // free them do nothing.
  renderer_.reset();
}

void WebBackend::OnContextRestored() {
  if (renderer_ || context_ <= 0) return;
  emscripten_webgl_make_context_current(context_);
  std::string why;
  renderer_ = GlRenderer::Create(&why);
  if (!renderer_) {
    Log::Error("Drawing: the WebGL context came back but the renderer could not start again (" +
               why + "); the game goes on undrawn");
    return;
  }
  renderer_->SetErrorCheckInterval(kErrorCheckFrames);
  // The textures keep their pixels on the CPU: the new renderer uploads
  // each one again when it is first drawn.
  Log::Info("Drawing: the WebGL context came back; every texture is uploaded again");
}

void WebBackend::UpdateScreenSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, int(std::lround(cssW * ratio)));
  const int h = std::max(1, int(std::lround(cssH * ratio)));
  int canvasW = 0, canvasH = 0;
  emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
  if (canvasW != w || canvasH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  screenWidth_ = w;
  screenHeight_ = h;
  pixelsPerCssX_ = cssW > 0 ? float(w / cssW) : 1.0f;
  pixelsPerCssY_ = cssH > 0 ? float(h / cssH) : 1.0f;
  Screen::SetSize(w, h);
  // A CSS pixel is 1/96 inch by definition; browsers keep to it closely
  // enough for finger sizes (the phone's own density is not exposed).
  Screen::SetDpi(96.0f * float(ratio > 0 ? ratio : 1.0));
}

int WebBackend::TouchIdFor(long browserId, bool allocate) {
  for (const auto& [browser, id] : touches_)
    if (browser == browserId) return id;
  if (!allocate) return -1;
  int id = 0;
  while (std::any_of(touches_.begin(), touches_.end(),
                     [&](const auto& entry) { return entry.second == id; }))
    ++id;
  touches_.emplace_back(browserId, id);
  return id;
}

void WebBackend::ReleaseTouch(long browserId) {
  std::erase_if(touches_, [&](const auto& entry) { return entry.first == browserId; });
}

void WebBackend::OnPageHidden(bool hidden) {
  if (hidden == hidden_) return;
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
    SyncStorageToBrowser();
    UpdateWakeLock(false);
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
  UpdateScreenSize();
  const double now = emscripten_get_now();
  if (!queued_.empty() || lastInputMs_ == 0) lastInputMs_ = now;
  for (const InputEvent& e : queued_) engine.PushInput(e);
  queued_.clear();
  // The screen stays on while a game is played, until the sleep time-out
  // has passed without a touch.
  UpdateWakeLock(!hidden_ && Application::KeepScreenOn((now - lastInputMs_) / 1000.0));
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
