#pragma once
// Plays a script into the engine, frame by frame. A command is due at the
// first frame whose game time (the engine's time once that frame has run)
// reaches its T. Input, focus and pause commands act before that frame's
// Step; dumps, screenshots and quit act after it, so they see the frame.
// Commands due at the same frame keep their order in the file.
//
// A live script (`--script -`) comes line by line from a source while the
// game runs: whenever no read command is waiting, the player reads the next
// line before the frame and waits for it. A player that writes "T dump
// FILE", waits for FILE and then writes what it decided from it thus steers
// the game frame by frame (tools/monkey does). The end of the source quits,
// as closing the window would.
#include <functional>
#include <string>
#include <vector>

#include "app/Script.h"

namespace snapfit {

class Engine;

// What the frame loop does after the frame's Step.
struct ScriptFrameActions {
  std::vector<std::string> dumps;
  std::vector<std::string> screenshots;
  bool quit = false;
  bool paused = false;  // a pause (true) was delivered: save now
};

class ScriptPlayer final {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<ScriptCommand> commands);
  // Reads further commands from `readLine` (false at its end), named
  // `source` in the messages about bad lines.
  void SetLiveSource(std::function<bool(std::string&)> readLine, std::string source);

  // Delivers the commands due by `frameTime` (the time the next frame will
  // have) that act before the frame, and returns the ones that act after it.
  ScriptFrameActions DeliverDue(Engine& engine, double frameTime);
  bool finished() const { return next_ >= commands_.size() && !readLine_; }

 private:
  std::vector<ScriptCommand> commands_;  // sorted by time, file order kept among equal times
  size_t next_ = 0;
  std::function<bool(std::string&)> readLine_;  // the live source, while it lasts
  std::string source_;
  int liveLines_ = 0;
};

}  // namespace snapfit
