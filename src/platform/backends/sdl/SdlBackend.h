#pragma once
// The desktop backend (and, later, Android): an SDL2 window with an OpenGL
// ES 2.0 context, drawn with the GL renderer.
//
// Provides:
// - a resizable window (default 540x960, phone-like portrait) on X11, under
//   Xvfb and with SDL_VIDEODRIVER=offscreen; the screen size follows its
//   drawable size
// - mouse buttons (left = 0, right = 1, middle = 2), motion and wheel; fingers
//   as touches with small ids (the lowest free number from 0), never also as
//   mouse events, and the mouse never as touches; pixels, origin bottom left
// - window focus → focus calls; minimise / restore and the system's
//   background / foreground notices → pause calls (the sound holds while
//   paused); window close and quit requests
// - sound through SDL_mixer (silent, said once, without a device)
// - the frame time measured and clamped to 0.1 s; frames paced to the target
//   frame rate (60 when the platform default is asked and vsync does not hold
//   the loop), 10 a second while minimised
// - typed text while a field asks for it (SDL_StartTextInput, the input
//   method's window under the field): SDL_TEXTINPUT, and Backspace, Delete,
//   the arrows, Home, End, Enter and Escape as editing keys (TextInput)
// - the screen saver held off when the sleep time-out is "never"
// - SDL's per-user folder as the default data folder; files dropped on the
//   window → the picture inbox (their paths)
// - a shared puzzle code to the clipboard, a paste from it (Share)
// Limits:
// - no specific sleep time-out (the system's own applies otherwise)
// - no Android back key
// - an input method's composition (SDL_TEXTEDITING) is shown by the input
//   method itself, not in the game's field
// - no vibration (Haptics requests do nothing: a desktop has no motor)
// - no touch cancellation from the platform (SDL 2 reports none): losing focus
//   or going to the background cancels every finger that is down instead
// Depends on: SDL2 (window, events), SdlAudio (SDL2_mixer), GlContext and
// gl/GlRenderer (OpenGL ES 2).
#include <cstdint>
#include <map>
#include <memory>

#include "platform/backends/Backend.h"

namespace snapfit {

class GlContext;
class GlRenderer;

class SdlBackend final : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  // Makes SDL_GetPrefPath's folder the data folder's default.
  static void InstallDataFolderDefault();

  const char* name() const override { return "sdl"; }
  bool Init(const BackendOptions& options, std::string* error) override;
  BackendEvents PollEvents(Engine& engine) override;
  Renderer* renderer() override;
  bool drawsEveryFrame() const override { return true; }
  void Present(bool drawn) override;
  double lastPacingWait() const override { return lastPacingWait_; }
  double FrameTime() override;

 private:
  void UpdateScreenSize();
  // Screen::SetDpi from the window's display (once, when the window opens).
  void UpdateScreenDensity();
  void ApplySleepTimeout();
  int FingerIdFor(int64_t sdlFinger, bool allocate);

  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
  bool sdlStarted_ = false;
  bool audioOpened_ = false;
  int screenWidth_ = 0;  // drawable size in pixels
  int screenHeight_ = 0;
  float pixelsPerPointX_ = 1;  // drawable pixels per window coordinate
  float pixelsPerPointY_ = 1;
  int focus_ = -1;  // -1 unknown, 0 lost, 1 held
  bool paused_ = false;
  std::map<int64_t, int> fingers_;  // SDL finger id → touch id
  uint64_t lastFrameCounter_ = 0;   // performance counter at the last FrameTime()
  uint64_t lastPresentCounter_ = 0;
  double lastPacingWait_ = 0;
  int appliedSleepTimeout_ = 0;
  bool sleepTimeoutApplied_ = false;
};

}  // namespace snapfit
