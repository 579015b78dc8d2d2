#include "app/ScriptPlayer.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PictureInbox.h"

namespace snapfit {
namespace {
// Frame times are sums of frame durations; a T written as 1.0 must match the
// frame whose summed time is 0.99999999.
constexpr double kTimeSlack = 1e-6;
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
}

void ScriptPlayer::SetLiveSource(std::function<bool(std::string&)> readLine, std::string source) {
  readLine_ = std::move(readLine);
  source_ = std::move(source);
}

ScriptFrameActions ScriptPlayer::DeliverDue(Engine& engine, double frameTime) {
  ScriptFrameActions actions;
  // Live lines come in time order; one read before each frame that has
  // nothing waiting (a line in the past is due at once).
  while (readLine_ && next_ >= commands_.size()) {
    std::string line;
    if (!readLine_(line)) {
      readLine_ = nullptr;
      Log::Info("Quit: " + source_ + " ended after " + std::to_string(liveLines_) + " lines");
      actions.quit = true;
      break;
    }
    Script read = ParseScript(line, source_ + " line " + std::to_string(++liveLines_));
    for (const std::string& bad : read.errors) Log::Error("Script - " + bad + "; line skipped");
    for (ScriptCommand& cmd : read.commands) commands_.push_back(std::move(cmd));
  }
  while (next_ < commands_.size() && commands_[next_].time <= frameTime + kTimeSlack) {
    const ScriptCommand& cmd = commands_[next_++];
    switch (cmd.kind) {
      case ScriptCommand::Kind::Input:
        engine.PushInput(cmd.input);
        break;
      case ScriptCommand::Kind::Focus:
        engine.DeliverFocus(cmd.on);
        break;
      case ScriptCommand::Kind::Pause:
        Audio().SetPaused(cmd.on);  // as the backend does for a real pause
        engine.DeliverPause(cmd.on);
        if (cmd.on) actions.paused = true;
        break;
      case ScriptCommand::Kind::Dump:
        actions.dumps.push_back(cmd.file);
        break;
      case ScriptCommand::Kind::Screenshot:
        actions.screenshots.push_back(cmd.file);
        break;
      case ScriptCommand::Kind::Drop:
        // As a file dropped on the window arrives.
        PictureInbox::PushPath(cmd.file);
        break;
      case ScriptCommand::Kind::Text:
        // As the platform reports typing into the field that asks for text.
        TextInput::Push(cmd.text);
        break;
      case ScriptCommand::Kind::Quit:
        actions.quit = true;
        break;
    }
  }
  return actions;
}

}  // namespace snapfit
