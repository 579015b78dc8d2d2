#pragma once
// The page's canvas (id "canvas"): the web backend's display and input.
//
// Provides:
// - a WebGL 1 context drawn with the GL renderer; the canvas at the device's
//   pixels (CSS size × devicePixelRatio), followed every frame (resize,
//   orientation change)
// - touches (small ids, the lowest free number from 0; cancel as
//   TouchCancelled) and the mouse, in the desktop's coordinates (pixels,
//   origin bottom left); the page never scrolled or zoomed by them
// - a WebGL context the browser takes away: frames go on undrawn, and once it
//   is given back a new renderer uploads every texture again
// Limits: one canvas and its one WebGL 1 context.
// Depends on: emscripten's html5 API (WebGL context, events), gl/GlRenderer.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace snapfit {

class Engine;
class GlRenderer;

class WebCanvas final {
 public:
  WebCanvas();
  // Frees the renderer in its context, then the context; the canvas's
  // listeners do nothing from then on.
  ~WebCanvas();

  // Makes the WebGL context and its renderer and listens to the canvas's
  // touches, mouse and context loss. False, with the reason in *error.
  bool Open(std::string* error);
  // The renderer, or null while the browser holds the context back.
  GlRenderer* renderer() const { return renderer_.get(); }
  // Sizes the canvas to the device's pixels and tells Screen.
  void UpdateScreenSize();
  // Hands the input queued since the last call to the engine; true when there was any.
  bool PushInput(Engine& engine);

  // Called by the canvas's event listeners.
  void OnContextLost();
  void OnContextRestored();
  void QueueInput(const InputEvent& e) { queued_.push_back(e); }
  int TouchIdFor(long browserId, bool allocate);
  void ReleaseTouch(long browserId);
  float pixelsPerCssX() const { return pixelsPerCssX_; }
  float pixelsPerCssY() const { return pixelsPerCssY_; }
  int screenHeight() const { return screenHeight_; }

 private:
  std::unique_ptr<GlRenderer> renderer_;
  int context_ = 0;      // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  int screenWidth_ = 1;  // canvas size in device pixels
  int screenHeight_ = 1;
  float pixelsPerCssX_ = 1;
  float pixelsPerCssY_ = 1;
  std::vector<InputEvent> queued_;
  std::vector<std::pair<long, int>> touches_;  // browser touch id → touch id

  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;
};

}  // namespace snapfit
