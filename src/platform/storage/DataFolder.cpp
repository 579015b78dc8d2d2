/*
 * Settles on one data folder from three sources, the override first, then the provider, then the
 * environment, and caches the tidied answer. The setters only store a source and clear the cache,
 * so a change takes effect at the next Path(). Path() resolves when the cache is empty, then makes
 * sure the folder exists before returning it. One mutex guards all of this shared state.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

struct FolderState {
  std::mutex mutex;
  std::string override;
  std::function<std::string()> provider;
  std::optional<std::string> resolved;  // Cleared whenever a source changes.
  bool reportedCreateFailure = false;
};

// A function-local static is built on first use, so a setter may run even while other files'
// statics are still being initialised.
FolderState& State() {
  static FolderState state;
  return state;
}

// Absolute, normalised, and without a trailing '/' (the root stays "/").
std::string Tidy(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  // For example "/data/a/../b/" normalises to "/data/b/", and the loop below then leaves
  // "/data/b".
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // With HOME unset or empty, the user's entry in the password database is asked instead.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return entry->pw_dir;
  }
  return {};
}

// The folder used when neither `--data-dir` nor a backend names one.
std::string FallbackFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG_DATA_HOME and are ignored.
  if (xdg && xdg[0] == '/') return PathJoin(xdg, "Snapfit");
  std::string home = HomeFolder();
  if (!home.empty()) return PathJoin(PathJoin(home, ".local/share"), "Snapfit");
  std::error_code ec;
  std::string temp = std::filesystem::temp_directory_path(ec).string();
  if (ec || temp.empty()) temp = "/tmp";
  std::string folder = PathJoin(temp, "Snapfit");
  Log::Error("DataFolder: no home folder is known; using " + folder +
             ", which may not survive a restart");
  return folder;
}

std::string Resolve(FolderState& s) {
  if (!s.override.empty()) return Tidy(s.override);
  if (s.provider) {
    // Runs with the state's mutex held, so a provider must not call back into DataFolder: the lock
    // is not recursive. It is asked again whenever a setter has cleared the cache.
    std::string folder = s.provider();
    if (!folder.empty()) return Tidy(folder);
    Log::Error("DataFolder: the platform named no data folder; using the default one");
  }
  return Tidy(FallbackFolder());
}

}  // namespace

void DataFolder::SetOverride(const std::string& path) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.override = path;
  s.resolved.reset();
}

void DataFolder::SetDefaultProvider(std::function<std::string()> provider) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.provider = std::move(provider);
  s.resolved.reset();
}

std::string DataFolder::Path() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.resolved) {
    s.resolved = Resolve(s);
    // A newly resolved folder gets its own failure report, even if the previous one's was already
    // logged.
    s.reportedCreateFailure = false;
  }
  // Checked on every call: the folder may have been removed while running.
  std::error_code ec;
  // With `ec` an unreadable path counts as missing instead of throwing.
  if (!std::filesystem::is_directory(*s.resolved, ec)) {
    std::string error;
    if (!CreateDirectories(*s.resolved, &error) && !s.reportedCreateFailure) {
      Log::Error("DataFolder: " + error + "; saving files there will fail");
      s.reportedCreateFailure = true;
    }
  }
  return *s.resolved;
}

}  // namespace snapfit
