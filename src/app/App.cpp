#include "app/App.h"

#include "settings/PuzzleCode.h"
#include "settings/Settings.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "app/Dump.h"
#include "app/QuitSignal.h"
#include "platform/core/DumpSections.h"
#include "platform/core/Log.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/RendererDump.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PicturesFolder.h"
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "settings/Complexity.h"
#include "settings/PieceCount.h"

namespace snapfit {
namespace {
std::atomic<double> g_lastFrameMs{0};
std::atomic<long> g_renderedFrames{0};
}  // namespace

namespace {

// --seconds ends at the first frame whose summed frame times reach S.
constexpr double kTimeSlack = 1e-6;

// One line of `in` without its '\n', as std::getline reads it: false at the
// end with nothing read. Plain C streams here: the C++ streams would bring
// their locale machinery (60 KB) into the browser's code for this alone.
bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(char(c));
  return c == '\n' || !line.empty();
}

// Texture bytes a frame held before its scene's first draw sends to the GPU
// (software WebGL takes a few milliseconds for them).
constexpr uint64_t kUploadBytesPerHeldFrame = 4u << 20;
// The world items a held frame readies for its draw (a few ms of work).
constexpr size_t kWorldItemsPerHeldFrame = 6000;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* TickOrderName(TickOrder order) {
  switch (order) {
    case TickOrder::Forward:
      return "forward";
    case TickOrder::Reverse:
      return "reverse";
    case TickOrder::Shuffle:
      return "shuffle";
  }
  return "?";
}

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() { Log::SetFile(""); }

int App::Start() {
  InstallBackendDefaults(options_.headless);
  if (!options_.dataDir.empty()) DataFolder::SetOverride(options_.dataDir);
  if (!options_.picturesDir.empty()) PicturesFolder::SetOverride(options_.picturesDir);
  const std::string data = DataFolder::Path();
  Log::SetFile(PathJoin(data, "snapfit.log"));
  Log::Info("Snapfit starting; data folder " + data);
  for (const std::string& notice : options_.notices) {
    Log::Error(notice + "; the game starts with that option's default");
    PostNotice(notice);
  }
  Prefs::Global().Open(PathJoin(data, "prefs.xml"));

  if (options_.scriptFile == "-") {
    script_.SetLiveSource(
        [](std::string& line) { return ReadLine(stdin, line); },
        "standard input");
  } else if (!options_.scriptFile.empty()) {
    Script script;
    std::string error;
    if (!LoadScript(options_.scriptFile, script, &error)) {
      Log::Error("Script - " + error);
      return 2;
    }
    for (const std::string& bad : script.errors) Log::Error("Script - " + bad + "; line skipped");
    script_ = ScriptPlayer(std::move(script.commands));
  }

  if (options_.seed) engine_.random().Seed(*options_.seed);
  if (options_.tickOrder != TickOrder::Forward) {
    const uint64_t shuffleSeed = options_.seed ? *options_.seed : std::random_device{}();
    engine_.SetTickOrder(options_.tickOrder, shuffleSeed);
    Log::Info(std::string("Frame ticks in ") + TickOrderName(options_.tickOrder) + " order" +
              (options_.tickOrder == TickOrder::Shuffle
                   ? " (seed " + std::to_string(shuffleSeed) + ")"
                   : std::string()));
  }

  RegisterGameScenes(engine_);
  RegisterRendererDump();
  RegisterDumpSection("render", [this]() -> nlohmann::json {
    const Renderer* renderer = backend_ ? backend_->renderer() : nullptr;
    if (!renderer) return nullptr;
    const RenderStats& s = renderer->stats();
    return {{"draw_calls", s.drawCalls}, {"texture_binds", s.textureBinds},
            {"uploads", s.uploads},      {"upload_bytes", s.uploadBytes},
            {"quads", s.quads},          {"kept_quads", s.keptQuads},
            {"layer", LayerName(s.layer)}, {"frame_ms", lastFrameMs_}};
  });
  if (!options_.statsFile.empty()) {
    stats_.reset(std::fopen(options_.statsFile.c_str(), "w"));
    if (!stats_) {
      Log::Error("Option --stats: cannot write " + options_.statsFile +
                 "; no frame statistics are kept");
    } else {
      std::fputs("frame\ttime\twork_ms\ttick_ms\tdraw_ms\tdraw_calls\n", stats_.get());
    }
  }
  if (!options_.scene.empty() && !engine_.HasScene(options_.scene)) {
    Log::Error("Option --scene: no scene named \"" + options_.scene + "\"");
    return 2;
  }

  backend_ = CreateBackend(options_.headless, {options_.width, options_.height});
  if (!backend_) return 1;
  if (options_.dpi) Screen::SetDpi(*options_.dpi);
  engine_.SetWaitForBackgroundLoads(backend_->waitsForBackgroundWork());

  // The frame draws only when something will show it: every frame in a
  // window, only frames a screenshot is taken of without one.
  engine_.onDraw = [this] {
    Renderer* renderer = backend_->renderer();
    if (!drawThisFrame_ || !renderer) return;
    const Clock::time_point start = Clock::now();
    if (drawer_.Draw(*renderer)) {
      renderedThisFrame_ = true;
      g_renderedFrames.fetch_add(1, std::memory_order_relaxed);
    }
    drawSeconds_ += SecondsSince(start);
  };
  // A scene held undrawn (the page's stepped load) sends its new textures
  // a few megabytes a frame before it is drawn.
  engine_.onPrepareDraw = [this] {
    return !drawThisFrame_ || drawer_.Prepare(*backend_->renderer(), kUploadBytesPerHeldFrame,
                                                 kWorldItemsPerHeldFrame);
  };
  // The preference store reaches its file at most once a frame.
  // Files written in the background are on disk when a headless frame ends,
  // so a scripted run replays frame for frame.
  engine_.onEndOfFrame = [wait = backend_->waitsForBackgroundWork()] {
    if (wait) BackgroundWriter::Global().Flush();
    if (Prefs::Global().dirty()) Prefs::Global().Flush();
  };

  if (options_.level) Prefs::Global().SetInt("Level", *options_.level);
  if (options_.difficulty) Prefs::Global().SetInt("Complexity", *options_.difficulty);
  if (options_.pieces) {
    // The offered count nearest to N, as the count card would store it.
    Prefs::Global().SetInt("Pieces", kPieceCounts[size_t(NearestCountIndex(*options_.pieces))]);
    Prefs::Global().SetInt("Complexity", int(Complexity::custom));
  }

  engine_.LoadScene(kStartScene);
  // A puzzle code opens its game at once, unless another scene was asked for.
  std::string scene = options_.scene;
  if (!options_.puzzle.empty()) {
    PuzzleCode::Puzzle puzzle;
    std::string why;
    Settings* settings = engine_.FindObjectOfType<Settings>();
    if (!settings || !PuzzleCode::Decode(options_.puzzle, puzzle, why) ||
        !settings->ChoosePuzzle(puzzle, why)) {
      if (why.empty()) why = "There are no settings to choose it with.";
      Log::Error("Puzzle code \"" + options_.puzzle + "\": " + why +
                 " Nothing is changed; the menu opens.");
      Settings::SetNotice(why);
    } else if (scene.empty()) {
      scene = kGameScene;
    }
  }
  if (!scene.empty()) {
    // The start-up scene's kept objects stay; its own screen ends before its
    // first activity, so its timed sequence never runs.
    const Clock::time_point start = Clock::now();
    engine_.LoadScene(scene);
    // Where the switch waits for the scene's steps (the browser fetching its
    // picture), the start-up screen ends now all the same, so it never opens
    // the menu in the meantime.
    if (engine_.activeSceneName() == kStartScene && scene != kStartScene)
      for (const auto& root : engine_.activeScene().roots()) engine_.Destroy(root.get());
    // This switch comes before the first frame, so no stats line holds it.
    char took[96];
    std::snprintf(took, sizeof took, "Scene %s opened in %.3f ms before the first frame",
                  scene.c_str(), SecondsSince(start) * 1000.0);
    Log::Info(took);
  }
  Log::Info("Snapfit running: scene " + engine_.activeSceneName() + ", backend " +
            backend_->name());
  return 0;
}

bool App::Frame() {
  const Clock::time_point frameStart = Clock::now();
  drawSeconds_ = 0;
  if (const int sig = QuitSignalReceived()) {
    Log::Info(std::string("Quit: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + " received");
    return false;
  }
  const BackendEvents events = backend_->PollEvents(engine_);
  AssetFetch::Pump();  // files fetched since the last frame reach those waiting
  if (events.wentToBackground) Prefs::Global().Flush();
  if (events.redraw) drawer_.Invalidate();
  if (events.quit) {
    Log::Info("Quit: the window was closed");
    return false;
  }

  // The backend measures every frame (it keeps its own clock running);
  // --frame-time replaces what it measured.
  const double measured = backend_->FrameTime();
  const double dt = options_.frameTime ? *options_.frameTime : measured;
  const ScriptFrameActions actions = script_.DeliverDue(engine_, engine_.time() + dt);
  if (actions.paused) Prefs::Global().Flush();
  drawThisFrame_ = backend_->drawsEveryFrame() || !actions.screenshots.empty();
  renderedThisFrame_ = false;
  if (!actions.screenshots.empty()) drawer_.Invalidate();  // read back: a fresh frame

  engine_.Step(dt);
  const double stepSeconds = SecondsSince(frameStart);

  for (const std::string& file : actions.screenshots) {
    if (Renderer* renderer = backend_->renderer())
      FrameDrawer::WriteScreenshot(*renderer, file);
    else
      Log::Error("Screenshot " + file + ": nothing to draw with just now; none is written");
  }
  for (const std::string& file : actions.dumps) WriteDump(engine_, file);
  const Clock::time_point presentStart = Clock::now();
  backend_->Present(renderedThisFrame_);
  const double presentSeconds = SecondsSince(presentStart) - backend_->lastPacingWait();
  RecordFrame(stepSeconds, presentSeconds);

  if (actions.quit) {
    Log::Info("Quit: the script's quit");
    return false;
  }
  if (options_.frames && engine_.frame() >= *options_.frames) return false;
  if (options_.seconds && engine_.time() + kTimeSlack >= *options_.seconds) return false;
  return true;
}

double App::LastFrameMs() { return g_lastFrameMs.load(std::memory_order_relaxed); }

namespace {
std::vector<std::string> g_notices;
}  // namespace

void App::PostNotice(std::string text) { g_notices.push_back(std::move(text)); }

std::vector<std::string> App::TakeNotices() { return std::exchange(g_notices, {}); }

long App::RenderedFrames() { return g_renderedFrames.load(std::memory_order_relaxed); }

void App::RecordFrame(double stepSeconds, double presentSeconds) {
  lastFrameMs_ = (stepSeconds + presentSeconds) * 1000.0;
  g_lastFrameMs.store(lastFrameMs_, std::memory_order_relaxed);
  if (!stats_) return;
  const Renderer* renderer = backend_->renderer();
  const int drawCalls = renderedThisFrame_ && renderer ? renderer->stats().drawCalls : 0;
  char line[128];
  std::snprintf(line, sizeof line, "%ld\t%.4f\t%.3f\t%.3f\t%.3f\t%d\n", long(engine_.frame()),
                engine_.time(), lastFrameMs_, (stepSeconds - drawSeconds_) * 1000.0,
                (drawSeconds_ + presentSeconds) * 1000.0, drawCalls);
  std::fputs(line, stats_.get());
}

void App::RunFrames() {
  // The backend keeps the two calls; the App stays alive while it holds them.
  std::shared_ptr<App> self = shared_from_this();
  backend_->RunFrames([self] { return self->Frame(); }, [self] { self->Finish(); });
}

void App::Finish() {
  engine_.Shutdown();
  BackgroundWriter::Global().Flush();  // whatever else is still being written
  if (!options_.dumpFile.empty()) WriteDump(engine_, options_.dumpFile);
  if (!options_.screenshotFile.empty()) {
    if (Renderer* renderer = backend_->renderer()) {
      drawer_.Invalidate();
      drawer_.Draw(*renderer);
      FrameDrawer::WriteScreenshot(*renderer, options_.screenshotFile);
    } else {
      Log::Error("Screenshot " + options_.screenshotFile +
                 ": nothing to draw with just now; none is written");
    }
  }
  Log::Info("Snapfit ended after " + std::to_string(engine_.frame()) + " frames, " +
            std::to_string(engine_.time()) + " s of game time");
}

int RunApp(int argc, char** argv) {
  // First of all, so a signal at any later moment ends the program cleanly.
  InstallQuitSignalHandlers();
  const std::string program = argc > 0 ? argv[0] : "snapfit";
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  AppOptions options;
  std::string error;
  if (!ParseOptions(args, options, &error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), error.c_str(),
                 program.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(program).c_str(), stdout);
    return 0;
  }
  // Shared by the loop's two calls: in the browser they outlive this function.
  auto app = std::make_shared<App>(std::move(options));
  if (const int code = app->Start(); code != 0) return code;
  app->RunFrames();
  return 0;
}

}  // namespace snapfit
