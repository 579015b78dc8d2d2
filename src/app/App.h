#pragma once
// The snapfit program: parses the options, picks a backend, runs the frame
// loop. The loop's body is one call, App::Frame(), so a browser build can
// call it once per animation frame instead of the desktop's while loop.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameDrawer.h"
#include "app/Options.h"
#include "app/ScriptPlayer.h"
#include "platform/backends/Backend.h"
#include "platform/core/Engine.h"

namespace snapfit {

class App final : public std::enable_shared_from_this<App> {
 public:
  explicit App(AppOptions options);
  ~App();

  // Opens the data folder, the log file and the preference store, the
  // backend and the first scene. Returns 0 when running, else the exit code
  // to end with (2: a bad option value such as an unknown scene or an
  // unreadable script; 1: the backend could not start); the reason is logged.
  int Start();
  // One frame: the backend's events, due script commands, the engine's Step
  // (which draws), script dumps and screenshots, Present; then the frame's
  // statistics (the dump's "render", the --stats line). False when the
  // program is to end (window closed, script quit, --frames or --seconds
  // reached, SIGINT or SIGTERM).
  bool Frame();
  // Frame() until it says to end, then Finish(); through the backend, so the
  // browser can call each frame. The App must be owned by a shared_ptr.
  void RunFrames();
  // Every way of quitting ends here: focus lost and pause to every component,
  // the preference store saved, then the final --dump and --screenshot.
  void Finish();

  Engine& engine() { return engine_; }
  // The work of the last frame an App completed, in milliseconds (what the
  // dump's "render" calls frame_ms; 0 before the first): for the page, whose
  // frames the browser also spends time on after the game's part.
  static double LastFrameMs();
  // Short notices for the player, such as a page parameter that was ignored;
  // the page shows them (main thread only). Start() posts those of the options.
  static void PostNotice(std::string text);
  // The notices posted since the last call, oldest first.
  static std::vector<std::string> TakeNotices();
  // Frames the renderer drew so far (a frame that changes nothing on the
  // screen draws nothing and is not counted).
  static long RenderedFrames();

 private:
  // Keeps the frame's work time for the dump and writes its --stats line.
  void RecordFrame(double stepSeconds, double presentSeconds);

  AppOptions options_;
  std::unique_ptr<Backend> backend_;  // declared first: outlives the engine's objects
  Engine engine_;
  FrameDrawer drawer_;
  ScriptPlayer script_;
  bool drawThisFrame_ = false;
  bool renderedThisFrame_ = false;  // the renderer drew (not an unchanged frame)
  // Seconds spent drawing (collecting, rendering, presenting) in this frame.
  double drawSeconds_ = 0;
  // Work of the last completed frame in milliseconds: all of the frame but
  // the backend's pacing sleep, the dumps and the screenshots.
  double lastFrameMs_ = 0;
  // --stats: the file the frame lines go to, closed with the App.
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, CloseFile> stats_;
};

// main(): exit codes 0 (every way of quitting), 1 (could not start), 2 (bad options).
int RunApp(int argc, char** argv);

}  // namespace snapfit
