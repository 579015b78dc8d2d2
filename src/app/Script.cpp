/*
 * Turns script text into timed commands, carrying on past bad lines. ParseScript cuts the text
 * into lines, Words splits a line, ParseFloat reads the time, and ParseCommand fills in the rest
 * by the verb. The small parsers report failure with false, ParseCommand with a message;
 * ParseScript turns a message into an entry in errors and drops that command, even if it was
 * partly filled. Words hands out views into the text, so what a command keeps is copied into its
 * own strings.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>

#include "platform/core/CharConv.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

// The views point into the caller's text and are valid only as long as it is. A line of nothing
// but blanks gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be used up: 1.5x stops at the x, so ptr falls short of end and the word is
// refused. The isfinite test turns away inf and nan, which the standard from_chars accepts.
bool ParseFloat(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseSwitch(std::string_view text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

bool ParsePoint(std::string_view x, std::string_view y, Vec2& out) {
  double px = 0, py = 0;
  if (!ParseFloat(x, px) || !ParseFloat(y, py)) return false;
  out = {float(px), float(py)};
  return true;
}

// Fills `cmd` from the words after the time; returns what is wrong, or nothing.
std::string ParseCommand(const std::vector<std::string_view>& w, ScriptCommand& cmd) {
  using K = InputEvent::Kind;
  const std::string_view verb = w[1];
  const size_t args = w.size() - 2;
  if (verb == "mouse") {
    if (args != 3) return "mouse needs down|move|up X Y";
    if (w[2] == "down") {
      cmd.input.kind = K::MouseDown;
    } else if (w[2] == "move") {
      cmd.input.kind = K::MouseMove;
    } else if (w[2] == "up") {
      cmd.input.kind = K::MouseUp;
    } else {
      return "mouse action must be down, move or up";
    }
    if (!ParsePoint(w[3], w[4], cmd.input.position)) return "X and Y must be numbers";
    cmd.kind = ScriptCommand::Kind::Input;
    return {};
  }
  if (verb == "touch") {
    if (args != 4) return "touch needs ID began|moved|stationary|ended|cancelled X Y";
    int id = 0;
    if (!ParseInt(w[2], id) || id < 0) return "touch ID must be a whole number from 0";
    const std::string_view phase = w[3];
    if (phase == "began") {
      cmd.input.kind = K::TouchBegan;
    } else if (phase == "moved") {
      cmd.input.kind = K::TouchMoved;
    } else if (phase == "stationary") {
      cmd.input.kind = K::TouchStationary;
    } else if (phase == "ended") {
      cmd.input.kind = K::TouchEnded;
    } else if (phase == "cancelled") {
      cmd.input.kind = K::TouchCancelled;
    } else {
      return "touch phase must be began, moved, stationary, ended or cancelled";
    }
    if (!ParsePoint(w[4], w[5], cmd.input.position)) return "X and Y must be numbers";
    cmd.input.id = id;
    cmd.kind = ScriptCommand::Kind::Input;
    return {};
  }
  if (verb == "wheel") {
    double dy = 0;
    if (args != 1 || !ParseFloat(w[2], dy)) return "wheel needs DY, a number";
    cmd.input.kind = K::Wheel;
    cmd.input.wheel = float(dy);
    cmd.kind = ScriptCommand::Kind::Input;
    return {};
  }
  if (verb == "focus" || verb == "pause") {
    if (args != 1 || !ParseSwitch(w[2], cmd.on)) return std::string(verb) + " needs 0 or 1";
    cmd.kind = verb == "focus" ? ScriptCommand::Kind::Focus : ScriptCommand::Kind::Pause;
    return {};
  }
  if (verb == "dump") {
    if (args != 1) return "dump needs one FILE (no spaces)";
    cmd.kind = ScriptCommand::Kind::Dump;
    cmd.file = std::string(w[2]);
    return {};
  }
  if (verb == "screenshot") {
    if (args != 1 || !w[2].ends_with(".png")) return "screenshot needs one FILE.png (no spaces)";
    cmd.kind = ScriptCommand::Kind::Screenshot;
    cmd.file = std::string(w[2]);
    return {};
  }
  if (verb == "drop") {
    if (args != 1) return "drop needs one FILE (no spaces)";
    cmd.kind = ScriptCommand::Kind::Drop;
    cmd.file = std::string(w[2]);
    return {};
  }
  if (verb == "type") {
    if (args == 0) return "type needs TEXT";
    // The rest of the line as written, spaces inside it kept.
    cmd.kind = ScriptCommand::Kind::Text;
    cmd.text.kind = TextInputEvent::Kind::Insert;
    // This works because the words are views into one line: it copies from the start of w[2] to
    // the end of the last word. Spaces between words survive, while blanks before the first and
    // after the last are lost.
    cmd.text.text = std::string(w[2].data(), size_t(w.back().data() + w.back().size() - w[2].data()));
    return {};
  }
  if (verb == "key") {
    using T = TextInputEvent::Kind;
    static const std::pair<std::string_view, T> kKeys[] = {
        {"backspace", T::Backspace}, {"delete", T::Delete}, {"left", T::Left},
        {"right", T::Right},         {"home", T::Home},     {"end", T::End},
        {"enter", T::Accept},        {"escape", T::Cancel}};
    // A wrong number of words matches no entry, so it ends in the same message as an unknown key
    // name.
    for (const auto& [name, kind] : kKeys)
      if (args == 1 && w[2] == name) {
        cmd.kind = ScriptCommand::Kind::Text;
        cmd.text.kind = kind;
        return {};
      }
    return "key needs backspace, delete, left, right, home, end, enter or escape";
  }
  if (verb == "quit") {
    if (args != 0) return "quit takes nothing after it";
    cmd.kind = ScriptCommand::Kind::Quit;
    return {};
  }
  return "unknown command \"" + std::string(verb) + "\"";
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& source) {
  Script script;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps over the newline; after a last line without one, pos becomes size + 1 and the loop
    // ends.
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The cut comes before the split, so a # inside typed text or a file name also ends the line
    // there.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;

    ScriptCommand cmd;
    cmd.line = number;
    std::string why;
    if (words.size() < 2) {
      why = "a line needs a time and a command";
    } else if (!ParseFloat(words[0], cmd.time) || cmd.time < 0) {
      why = "the time must be a number of seconds from 0";
    } else {
      why = ParseCommand(words, cmd);
    }
    if (!why.empty()) {
      std::string shown(line);
      while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) shown.pop_back();
      // With source run.txt, a third line of 2 focus on gives: run.txt:3: focus needs 0 or 1: "2
      // focus on".
      script.errors.push_back(source + ":" + std::to_string(number) + ": " + why + ": \"" + shown +
                              "\"");
      continue;
    }
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

bool LoadScript(const std::string& path, Script& out, std::string* error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  // Bad lines do not make the result false, so the caller has to look at out.errors as well. When
  // the file cannot be read, out keeps its old contents.
  out = ParseScript(text, path);
  return true;
}

}  // namespace snapfit
