#pragma once
// Scripted runs: a text file of timed lines, one command a line,
//   T mouse down|move|up X Y
//   T touch ID began|moved|stationary|ended|cancelled X Y
//   T wheel DY
//   T focus 0|1
//   T pause 0|1
//   T dump FILE
//   T screenshot FILE.png
//   T drop FILE          (a file dropped on the window)
//   T type TEXT          (typed into the field asking for text; the rest of the line)
//   T key backspace|delete|left|right|home|end|enter|escape
//   T quit
// T in seconds of game time, X and Y in screen pixels with the origin at the
// bottom left. '#' starts a comment; blank lines are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/TextInput.h"

namespace snapfit {

struct ScriptCommand {
  enum class Kind { Input, Focus, Pause, Dump, Screenshot, Drop, Text, Quit };
  double time = 0;  // seconds of game time
  Kind kind = Kind::Input;
  InputEvent input;  // Input: the event to queue
  TextInputEvent text;  // Text: what was typed
  bool on = false;   // Focus: has focus; Pause: paused
  std::string file;  // Dump, Screenshot, Drop
  int line = 0;      // 1-based line number in the script
};

struct Script {
  std::vector<ScriptCommand> commands;  // in file order
  // One message per bad line: "<source>:<line>: <what is wrong>: <the line>".
  std::vector<std::string> errors;
};

// Parses a script's text; bad lines are reported in `errors` and left out.
// `source` names the script in the messages (its file name).
Script ParseScript(std::string_view text, const std::string& source);

// Reads and parses a script file; false, with the reason in *error, when the
// file cannot be read.
bool LoadScript(const std::string& path, Script& out, std::string* error);

}  // namespace snapfit
