#pragma once
// The engine's log: plain and error messages. Every message goes to stderr,
// to an optional log file (the data folder's "snapfit.log"), and to an
// in-memory list that tests and the state dump read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace snapfit {

enum class LogLevel { Info, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log final {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  // Every message since the start of the run (or the last Clear).
  static const std::vector<LogEntry>& Entries();
  static void Clear();
  // How many messages have exactly this text (tests count "ads" with it).
  static int Count(std::string_view text);
  // True when some message contains `part`.
  static bool Contains(std::string_view part);

  // Mirror messages into a file from now on; an empty path closes it.
  static void SetFile(const std::string& path);
  // Keeps the log file at most `bytes` long (0: no limit, the default): when
  // a message would pass the limit, the file keeps only its newest lines,
  // about half the limit, and goes on from there. Applies to the open file too.
  static void SetFileLimit(size_t bytes);
  // Silence stderr (tests that log thousands of expected errors).
  static void SetQuiet(bool quiet);
};

}  // namespace snapfit
