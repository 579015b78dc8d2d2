#pragma once
// The browser backend: the game as WebAssembly in a page, drawn with the GL
// renderer into a WebGL 1 context on the page's canvas (id "canvas").
//
// Implemented: the browser calls each frame (requestAnimationFrame through
// emscripten's main loop; nothing blocks the page); the canvas fills the page
// at the device's pixels (CSS size × devicePixelRatio), followed on resize
// and orientation change; touches (small ids, the lowest free number from
// 0; cancel as TouchCancelled) and the mouse with the same coordinates as
// the desktop (pixels, origin bottom left), the page never scrolled or zoomed
// by them; the page hidden or closed (visibilitychange, pagehide) → focus
// lost and pause at once (no frame runs while hidden), the preference store
// flushed and the storage synced; shown again → pause off, focus back; the
// data folder "/snapfit" kept in IndexedDB (mounted and loaded by the page
// before the program starts) and copied back after every file the game
// saves; the log file capped; sound through SDL_mixer on Web Audio (the
// browser lets it start at the first touch or click); frame time measured
// and clamped to 0.1 s; the picture chooser (a file input accepting images:
// a phone offers the camera and the gallery) for the menu's "+", opened
// within the tap's user activation or else at the next touch or click, and
// files dropped on the page: each refused above the picture size limit
// before reading, else its bytes handed to the picture inbox; the screen kept on (Screen Wake Lock) while
// a game is played, until the sleep time-out passes without input, let go
// in the menus and while the page is hidden; a target frame rate below the
// display's kept by skipping some of the browser's frame calls; without
// threads, level pictures decoded in a worker (WebDecoder); a WebGL
// context the browser takes away: frames go on undrawn, and once it is given
// back a new renderer uploads every texture again.
// Missing: a sleep time-out outside a game (the browser decides when the
// screen sleeps there); the back key (the browser's own history applies).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/Backend.h"
#include "platform/core/FrameSkip.h"
#include "platform/input/Input.h"

namespace snapfit {

class GlRenderer;

class WebBackend final : public Backend {
 public:
  // The folder the page keeps in IndexedDB.
  static constexpr const char* kDataFolder = "/snapfit";
  // The log file keeps at most this many bytes (the browser's storage is small).
  static constexpr size_t kLogLimit = 256 * 1024;

  WebBackend();
  ~WebBackend() override;

  // Makes kDataFolder the data folder's default.
  static void InstallDataFolderDefault();

  const char* name() const override { return "web"; }
  bool Init(const BackendOptions& options, std::string* error) override;
  BackendEvents PollEvents(Engine& engine) override;
  Renderer* renderer() override;
  // Every frame while there is a WebGL context to draw into.
  bool drawsEveryFrame() const override { return renderer_ != nullptr; }
  void Present() override {}
  double FrameTime() override;
  // Hands the loop to the browser: returns at once (by unwinding, as
  // emscripten's main loop does) and calls frame() once per display frame,
  // then done() after the first false.
  void RunFrames(std::function<bool()> frame, std::function<void()> done) override;

  // Called by the page's event listeners (through the exported C functions).
  void OnPageHidden(bool hidden);
  void OnContextLost();
  void OnContextRestored();
  void QueueInput(const InputEvent& e) { queued_.push_back(e); }
  int TouchIdFor(long browserId, bool allocate);
  void ReleaseTouch(long browserId);
  float pixelsPerCssX() const { return pixelsPerCssX_; }
  float pixelsPerCssY() const { return pixelsPerCssY_; }
  int screenHeight() const { return screenHeight_; }

 private:
  void UpdateScreenSize();

  std::unique_ptr<GlRenderer> renderer_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  bool audioOpened_ = false;
  int screenWidth_ = 1;  // canvas size in device pixels
  int screenHeight_ = 1;
  float pixelsPerCssX_ = 1;
  float pixelsPerCssY_ = 1;
  bool hidden_ = false;
  bool focusDelivered_ = false;  // the first frame delivers focus gained
  bool firstFramePolled_ = false;  // the first frame hands over the page's start-up screen time
  std::vector<InputEvent> queued_;
  std::vector<std::pair<long, int>> touches_;  // browser touch id → touch id
  double lastFrameMs_ = 0;
  double lastInputMs_ = 0;  // when input last arrived (the sleep time-out counts from it)
  FrameSkip frameSkip_;
  std::function<bool()> frame_;
  std::function<void()> done_;
};

}  // namespace snapfit
