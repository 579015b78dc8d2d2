#pragma once
// Hands a short text (a puzzle code and its link) to the platform for the
// player to pass on: the browser's share sheet (navigator.share, falling
// back to the clipboard), the desktop's clipboard. A backend installs the
// sharer; without one (headless runs) a request is only counted, so tests
// and the state dump can tell what the game asked for.
//
// Implemented: Text, the sharer a backend installs, the last text and a count.
// Missing: reading the clipboard back (a "Paste" of a code).
#include <functional>
#include <string>

namespace snapfit {

class Share final {
 public:
  // What became of a request.
  enum class Outcome { counted, copied, sheet };

  // Offers `text` (with `title` where the platform shows one); returns what
  // the sharer did. Main thread only.
  static Outcome Text(const std::string& title, const std::string& text);
  // Installed by a backend; nullptr removes it.
  static void SetSharer(std::function<Outcome(const std::string&, const std::string&)> sharer);

  // Requests since the start of the run, and the last text (empty before any).
  static int count();
  static const std::string& lastText();

  Share() = delete;
};

}  // namespace snapfit
