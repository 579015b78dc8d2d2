#pragma once
// A backend puts the engine on a machine: it opens (or does not open) a
// window, turns the machine's events into input events, focus and pause
// calls, owns the renderer that draws the frame, presents it and measures
// the frame's duration. Three exist: "sdl" (a window with OpenGL ES 2.0),
// "web" (the browser build: a page's canvas with WebGL 1) and "headless"
// (nothing opened, a fixed clock, the CPU renderer).
// This file's factory is the only code that chooses between them.
#include <functional>
#include <memory>
#include <string>

namespace snapfit {

class Engine;
class Renderer;

struct BackendOptions {
  int width = 540;  // window (or headless screen) size in pixels: phone-like portrait
  int height = 960;
};

// What the backend saw while polling, besides the input it queued.
struct BackendEvents {
  bool quit = false;              // the window was closed or the system asked the program to end
  bool wentToBackground = false;  // a pause (true) was delivered: save now
  bool redraw = false;  // the window's pixels were lost (uncovered, restored): draw them again
};

class Backend {
 public:
  virtual ~Backend();
  // "sdl", "web" or "headless".
  virtual const char* name() const = 0;
  // Opens what the backend needs. False, with the reason in *error, when it cannot.
  virtual bool Init(const BackendOptions& options, std::string* error) = 0;
  // Queues the input that arrived since the last call into the engine and
  // delivers focus (Engine::DeliverFocus) and pause (Engine::DeliverPause)
  // changes at once.
  virtual BackendEvents PollEvents(Engine& engine) = 0;
  // The renderer the frame is drawn with.
  virtual Renderer* renderer() = 0;
  // True when every frame is drawn (a window); false when frames are drawn
  // only when a picture of them is wanted (headless).
  virtual bool drawsEveryFrame() const = 0;
  // Shows the frame just drawn (`drawn`: the renderer drew one; else the
  // last one stays on the screen) and paces the loop to the wanted frame rate.
  virtual void Present(bool drawn) = 0;
  // Seconds the last Present slept to pace the loop (not work of the frame).
  virtual double lastPacingWait() const { return 0; }
  // The duration of the frame about to run, in seconds.
  virtual double FrameTime() = 0;
  // True when the frame's end waits for the background work begun in it
  // (scene decodes, file writes), so that a run on a fixed clock reaches the
  // same state at the same frame however fast the machine is (headless).
  virtual bool waitsForBackgroundWork() const { return false; }
  // Runs frame() until it returns false, then done(). Here the loop runs in
  // this call; the browser's backend returns at once and the browser calls
  // frame() once per display frame.
  virtual void RunFrames(std::function<bool()> frame, std::function<void()> done);
};

// Settings a backend gives the platform before anything opens (the default
// data folder). Call before DataFolder::Path() is first used.
void InstallBackendDefaults(bool headless);

// Makes and opens the backend: headless when asked, else the SDL window (the
// page's canvas in the browser build).
// Logs what it tried and why it failed; null on failure.
std::unique_ptr<Backend> CreateBackend(bool headless, const BackendOptions& options);

}  // namespace snapfit
