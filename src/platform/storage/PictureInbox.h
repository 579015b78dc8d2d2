#pragma once
// Pictures handed to the game from outside: a file dropped on the window
// (its path), a file the browser's picture chooser read (its bytes), a
// script's "drop" line. The backend or script pushes; the menu takes them one
// at a time. A backend that has a picture chooser (the browser's file input)
// registers it, and the menu's "+" opens it.
#include <functional>
#include <string>

namespace snapfit {

struct IncomingPicture {
  std::string name;   // the outside file's name, for messages and the title
  std::string path;   // a file to read (drops), or empty
  std::string bytes;  // the file's content (the browser's chooser), when no path
  std::string refused;  // why the page did not even read it (too large), or empty
};

class PictureInbox final {
 public:
  static void PushPath(const std::string& path);
  static void PushBytes(const std::string& name, std::string bytes);
  // A picture the platform refused before reading it; `why` is shown as it is.
  static void PushRefused(const std::string& name, const std::string& why);
  // The oldest picture not yet taken; false when none waits.
  static bool Pop(IncomingPicture& out);
  // Forgets every waiting picture (tests).
  static void Clear();

  // The backend's picture chooser, or none (the desktop: pictures come by
  // drop and from the pictures folder).
  static void SetPicker(std::function<void()> open);
  static bool HasPicker();
  // Opens the chooser; false when there is none.
  static bool OpenPicker();

  PictureInbox() = delete;
};

}  // namespace snapfit
