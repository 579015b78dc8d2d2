/*
 * Works out where exported pictures go and tells a listener about each one. Path tries the
 * override first, then the entry in user-dirs.dirs, then a "Pictures" folder under the home
 * folder. The override and the listener share one mutex; the environment and the file are read
 * afresh on each call, outside that lock.
 */
#include "platform/storage/PicturesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

std::mutex g_mutex;
std::string g_override;
std::function<void(const std::string&)> g_exportListener;

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the user database is asked next.
  if (home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// A lone "/" stays, since stripping it would leave an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

namespace detail {

// The file holds shell assignments, one a line: XDG_PICTURES_DIR="$HOME/Pictures".
// Values are either "$HOME/..." or an absolute path, always quoted.
std::string PicturesDirFromUserDirs(std::string_view fileText, const std::string& home) {
  std::string found;
  size_t pos = 0;
  // The last line may lack a newline: its end becomes the text's size, pos becomes size + 1 and
  // the loop stops.
  while (pos <= fileText.size()) {
    size_t end = fileText.find('\n', pos);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = Trim(fileText.substr(pos, end - pos));
    pos = end + 1;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR";
    if (line.empty() || line.front() == '#' || !line.starts_with(kKey)) continue;
    line = Trim(line.substr(kKey.size()));
    // A longer name with the same beginning also passes the prefix test; it fails here, because no
    // '=' follows the key.
    if (line.empty() || line.front() != '=') continue;
    line = Trim(line.substr(1));
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    std::string value;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
      // The bound keeps the closing quote out of the value: in "a\" the backslash sits just before
      // that quote, so it is copied as it is.
      if (line[i] == '\\' && i + 2 < line.size()) ++i;  // shell escape
      value += line[i];
    }
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      if (home.empty()) continue;
      // Drops the five characters of $HOME: with home /home/u, "$HOME/Art" becomes /home/u/Art.
      value = home + value.substr(5);
    }
    if (value.empty() || value.front() != '/') continue;
    found = WithoutTrailingSlash(value);  // the last assignment wins, as in the shell
  }
  return found;
}

}  // namespace detail

void PicturesFolder::SetOverride(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_override = path;
}

std::string PicturesFolder::Path() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return WithoutTrailingSlash(g_override);
  }
  const std::string home = HomeFolder();
  std::string configHome;
  // A relative XDG_CONFIG_HOME is ignored and ~/.config is used.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    configHome = xdg;
  } else if (!home.empty()) {
    configHome = PathJoin(home, ".config");
  }
  if (!configHome.empty()) {
    std::string text;
    if (ReadFile(PathJoin(configHome, "user-dirs.dirs"), text)) {
      std::string dir = detail::PicturesDirFromUserDirs(text, home);
      // A pictures folder set to the home folder itself means "none" to the XDG tools.
      if (!dir.empty() && dir != WithoutTrailingSlash(home)) return dir;
    }
  }
  return PathJoin(home.empty() ? "/tmp" : home, "Pictures");
}

void PicturesFolder::SetExportListener(std::function<void(const std::string& path)> listener) {
  std::lock_guard lock(g_mutex);
  g_exportListener = std::move(listener);
}

void PicturesFolder::Exported(const std::string& path) {
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(g_mutex);
    // The copy lets the listener run unlocked, so it may call SetExportListener or Path itself.
    listener = g_exportListener;
  }
  if (listener) listener(path);
}

}  // namespace snapfit
