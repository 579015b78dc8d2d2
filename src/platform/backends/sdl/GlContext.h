#pragma once
// An SDL2 window with an OpenGL ES 2.0 context.
//
// Implemented: shown or hidden window, ES 2.0 context (8-bit RGBA, double
// buffered, no depth), make current, swap, the drawable size in pixels.
// Works on X11 (also Xvfb, through Mesa) and with SDL_VIDEODRIVER=offscreen
// (SDL's EGL pbuffer driver) where the EGL driver offers ES 2.
// Missing: resizing policy and events (the frame loop owns SDL events).
#include <memory>
#include <string>

namespace snapfit {

class GlContext final {
 public:
  struct Size {
    int width = 0, height = 0;
  };

  // A w x h window (hidden unless `visible`) whose ES 2.0 context is current.
  // Null, with the reason in *error (when given), when SDL or the driver cannot
  // make one. Initialises SDL's video subsystem (reference counted by SDL).
  static std::unique_ptr<GlContext> Create(int w, int h, bool visible, std::string* error);
  ~GlContext();

  void MakeCurrent();
  void Swap();
  // The SDL_Window*, for the backend's event and title handling.
  void* window() const { return window_; }
  // The drawable size in pixels (differs from the window size on high-DPI screens).
  Size drawableSize() const;
  // The GL_RENDERER and GL_VERSION strings, for the log.
  const std::string& description() const { return description_; }

 private:
  struct PrivateTag {};

 public:
  explicit GlContext(PrivateTag) {}
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

 private:
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  std::string description_;
};

}  // namespace snapfit
