#pragma once
// The platform's shared picture folder, where exported pictures go (the
// export adds its own sub-folders below it). On the desktop it is the
// user's pictures folder: the XDG "PICTURES" directory named in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else
// ~/Pictures. `--pictures-dir DIR` overrides it (tests).
#include <functional>
#include <string>
#include <string_view>

namespace snapfit {

class PicturesFolder final {
 public:
  // The folder named by `--pictures-dir`; an empty path removes the override.
  static void SetOverride(const std::string& path);
  // The override, else the user's pictures folder; without a trailing '/'.
  // The folder is not created here (the export creates what it writes into).
  static std::string Path();
  // The export calls Exported with each picture it has put into the folder.
  // A backend whose pictures folder nobody can open (the browser's, in
  // memory) listens to hand the file on (as a download); nullptr removes it.
  static void SetExportListener(std::function<void(const std::string& path)> listener);
  static void Exported(const std::string& path);

  PicturesFolder() = delete;
};

namespace detail {
// The XDG_PICTURES_DIR value of a user-dirs.dirs text, with "$HOME" replaced
// by `home`; empty when the file names none or names a relative path.
std::string PicturesDirFromUserDirs(std::string_view fileText, const std::string& home);
}  // namespace detail

}  // namespace snapfit
