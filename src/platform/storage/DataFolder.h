#pragma once
// The persistent per-user data folder: prefs.xml, the saved game, the log and
// temporary export files live here. The `--data-dir` option overrides it; the
// SDL backend provides the platform's own folder (SDL_GetPrefPath); without
// either it is $XDG_DATA_HOME/Snapfit or ~/.local/share/Snapfit.
#include <functional>
#include <string>

namespace snapfit {

class DataFolder final {
 public:
  // The folder named by `--data-dir`; an empty path removes the override.
  static void SetOverride(const std::string& path);
  // The backend's default folder (called once, when Path() first needs it);
  // nullptr removes it.
  static void SetDefaultProvider(std::function<std::string()> provider);

  // Absolute path of the folder, without a trailing '/'. The folder is
  // created when missing; a failure is logged once and the path is returned
  // anyway, so later writes report their own errors.
  static std::string Path();

  DataFolder() = delete;
};

}  // namespace snapfit
