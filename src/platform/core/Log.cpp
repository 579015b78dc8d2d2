/*
 * Info and error messages funnel into one Write, which appends to the in-memory list, prints to
 * stderr unless quiet, then appends to the log file if one is open. All of it works on one
 * process-wide state, whose mutex Write holds throughout, so entries and file lines keep the same
 * order. The file's size is tracked in memory, and passing the limit rewrites the file through
 * TrimFile.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace snapfit {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  std::FILE* file = nullptr;
  std::string path;
  size_t fileSize = 0;   // bytes in the file
  size_t fileLimit = 0;  // 0: no limit
  bool quiet = false;
};

LogState& State() {
  // Built on first use, so even logging during static initialization finds it ready.
  static LogState state;
  return state;
}

// Keeps the newest whole lines of the file, at most `keep` bytes, and
// reopens it for appending. The caller holds the mutex.
void TrimFile(LogState& s, size_t keep) {
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
  std::string text;
  if (std::FILE* in = std::fopen(s.path.c_str(), "rb")) {
    char buffer[16 * 1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    std::fclose(in);
  }
  if (text.size() > keep) {
    size_t from = text.size() - keep;
    const size_t newline = text.find('\n', from);
    // The cut usually lands inside a line, so it moves past the next newline: "aa\nbb\ncc\n" with
    // keep 4 cuts at 5 and leaves "cc\n". With no newline left, nothing is kept.
    from = newline == std::string::npos ? text.size() : newline + 1;
    text.erase(0, from);
  }
  if (std::FILE* out = std::fopen(s.path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  s.file = std::fopen(s.path.c_str(), "a");
  s.fileSize = text.size();
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.entries.push_back({level, std::string(text)});
  const char* tag = level == LogLevel::Error ? "error" : "info";
  // A string_view need not end in NUL, so the length goes in as the precision.
  if (!s.quiet) std::fprintf(stderr, "[%s] %.*s\n", tag, int(text.size()), text.data());
  if (s.file) {
    const size_t lineSize = std::strlen(tag) + text.size() + 4;  // "[tag] text\n"
    // Trimming to half leaves room for many messages before the next rewrite.
    if (s.fileLimit && s.fileSize + lineSize > s.fileLimit) TrimFile(s, s.fileLimit / 2);
  }
  // Tested again because TrimFile leaves the file null when reopening fails.
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, int(text.size()), text.data());
    std::fflush(s.file);
    s.fileSize += std::strlen(tag) + text.size() + 4;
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
  s.path = s.file ? path : std::string();
  s.fileSize = 0;
  // Appending continues an existing file, so its present length counts toward the limit.
  if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) {
    const long size = std::ftell(s.file);
    s.fileSize = size > 0 ? size_t(size) : 0;
  }
  if (s.fileLimit && s.fileSize > s.fileLimit) TrimFile(s, s.fileLimit / 2);
}

void Log::SetFileLimit(size_t bytes) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.fileLimit = bytes;
  if (s.fileLimit && s.fileSize > s.fileLimit) TrimFile(s, s.fileLimit / 2);
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace snapfit
