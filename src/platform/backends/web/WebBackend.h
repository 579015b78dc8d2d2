#pragma once
// The browser backend: the game as WebAssembly in a page, put together from
// one driver per job.
//
// Provides:
// - frames called by the browser (requestAnimationFrame through emscripten's
//   main loop; nothing blocks the page); a target frame rate below the
//   display's kept by skipping some of its calls; frame time measured and
//   clamped to 0.1 s
// - display and input: the page's canvas (WebCanvas: WebGL 1, touches, mouse)
// - the page hidden or closed (visibilitychange, pagehide) → focus lost and
//   pause at once (no frame runs while hidden), the preference store flushed
//   and the storage copied; shown again → pause off, focus back; another tab
//   taking the game over (snapfit-pre.js) → the same save, then no more frames
// - the data folder kept in IndexedDB, copied back after every save
//   (WebStorage); exported pictures as downloads (WebDownloads); the picture
//   chooser and dropped files (WebPictureChooser); typed text in a field of
//   the page laid over the game's (WebTextInput); the screen kept on while a
//   game is played, until the sleep time-out passes without input, let go in
//   the menus and while the page is hidden (WebWakeLock)
// - sound through SDL_mixer on Web Audio (the browser lets it start at the
//   first touch or click); vibration through navigator.vibrate (Haptics);
//   a shared puzzle code to the share sheet or the clipboard, and a paste
//   from the clipboard (WebShare);
//   without threads, level pictures decoded in a
//   worker (WebDecoder); large assets fetched when first needed (WebAssetFetch)
// Limits:
// - no sleep time-out outside a game (the browser decides when the screen
//   sleeps there)
// - no back key (the browser's own history applies)
// Depends on: emscripten (html5, IDBFS, main loop), the page's JavaScript
// libraries (js/), SDL2_mixer (sdl/SdlAudio), gl/GlRenderer.
#include <functional>
#include <string>

#include "platform/backends/Backend.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/backends/web/WebDownloads.h"
#include "platform/backends/web/WebPictureChooser.h"
#include "platform/backends/web/WebStorage.h"
#include "platform/backends/web/WebTextInput.h"
#include "platform/backends/web/WebWakeLock.h"
#include "platform/core/FrameSkip.h"

namespace snapfit {

class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;

  // Makes the folder the page keeps in IndexedDB the data folder's default.
  static void InstallDataFolderDefault();

  const char* name() const override { return "web"; }
  bool Init(const BackendOptions& options, std::string* error) override;
  BackendEvents PollEvents(Engine& engine) override;
  Renderer* renderer() override;
  // Every frame while there is a WebGL context to draw into.
  bool drawsEveryFrame() const override { return canvas_.renderer() != nullptr; }
  void Present(bool) override {}
  double FrameTime() override;
  // Hands the loop to the browser: returns at once (by unwinding, as
  // emscripten's main loop does) and calls frame() once per display frame,
  // then done() after the first false.
  void RunFrames(std::function<bool()> frame, std::function<void()> done) override;

  // Called by the page's visibility listeners (through an exported C function).
  void OnPageHidden(bool hidden);
  // Another tab took the game over: saves and copies the storage as when the
  // page is hidden, then no frame runs again (a shown page stays paused).
  void Stop();

 private:
  WebCanvas canvas_;
  WebStorage storage_;
  WebDownloads downloads_;
  WebPictureChooser pictureChooser_;
  WebTextInput textInput_;
  WebWakeLock wakeLock_;
  bool audioOpened_ = false;
  bool hidden_ = false;
  bool stopped_ = false;           // Stop() was called
  bool focusDelivered_ = false;    // the first frame delivers focus gained
  bool firstFramePolled_ = false;  // the first frame hands over the page's start-up screen time
  double lastFrameMs_ = 0;
  double lastInputMs_ = 0;  // when input last arrived (the sleep time-out counts from it)
  FrameSkip frameSkip_;
  std::function<bool()> frame_;
  std::function<void()> done_;
};

}  // namespace snapfit
