#pragma once
// The snapfit program's command-line options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace snapfit {

struct AppOptions {
  bool help = false;
  bool headless = false;
  std::string dataDir;           // --data-dir: overrides the data folder
  std::optional<uint64_t> seed;  // --seed: seeds the random generator
  int width = 540;               // --window WxH
  int height = 960;
  std::optional<long> frames;     // --frames: stop after this many frames
  std::optional<double> seconds;  // --seconds: stop after this much game time
  std::optional<double> frameTime;  // --frame-time: every frame lasts this much game time
  std::string scene;              // --scene: opened at once after the start-up scene
  TickOrder tickOrder = TickOrder::Forward;
  std::string scriptFile;         // --script
  std::string dumpFile;           // --dump: written at the end
  std::string screenshotFile;     // --screenshot: taken at the end
  std::string statsFile;          // --stats: one line of frame statistics per frame
  std::optional<int> level;       // --level: stored as "Level" before the first scene
  std::optional<int> difficulty;  // --difficulty: stored as "Complexity" (0, 1, 2)
  std::optional<int> pieces;      // --pieces: stored as "Pieces", "Complexity" custom
  std::string picturesDir;        // --pictures-dir: overrides the pictures folder
  std::string puzzle;             // --puzzle: a puzzle code to play
  std::optional<float> dpi;       // --dpi: the screen's density instead of the display's
  // --page-parameter: one sentence for each parameter of the page's address
  // that was ignored, and why (shown on the screen and logged).
  std::vector<std::string> notices;
};

// Parses the arguments that follow the program name ("--name value" or
// "--name=value"). False, with a message naming the option and what is wrong
// with it in *error, on an unknown option, a missing or malformed value or a
// stray argument. A bad --page-parameter is not an error: it is left out
// and a notice says so.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string* error);

// The --help text.
std::string UsageText(const std::string& program);

}  // namespace snapfit
