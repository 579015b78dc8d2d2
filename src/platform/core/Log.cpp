#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace snapfit {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  std::FILE* file = nullptr;
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.entries.push_back({level, std::string(text)});
  const char* tag = level == LogLevel::Error ? "error" : "info";
  if (!s.quiet) std::fprintf(stderr, "[%s] %.*s\n", tag, int(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, int(text.size()), text.data());
    std::fflush(s.file);
  }
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

const std::vector<LogEntry>& Log::Entries() { return State().entries; }

void Log::Clear() {
  std::lock_guard lock(State().mutex);
  State().entries.clear();
}

int Log::Count(std::string_view text) {
  int n = 0;
  for (const LogEntry& e : State().entries) n += e.text == text ? 1 : 0;
  return n;
}

bool Log::Contains(std::string_view part) {
  for (const LogEntry& e : State().entries)
    if (e.text.find(part) != std::string::npos) return true;
  return false;
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace snapfit
