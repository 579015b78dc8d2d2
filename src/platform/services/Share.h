#pragma once
// Hands a short text (a puzzle code and its link) to the platform for the
// player to pass on: the browser's share sheet (navigator.share, falling
// back to the clipboard), the desktop's clipboard. A backend installs the
// sharer; without one (headless runs) a request is only counted, so tests
// and the state dump can tell what the game asked for.
//
// It also reads the clipboard back (Paste), for a code copied from a
// message: at once on the desktop, when the browser answers in the page.
//
// Implemented: Text and Paste, the sharer and paster a backend installs,
// the last text and a count.
// Missing: a paster in headless runs (Paste answers with nothing).
#include <functional>
#include <string>

namespace snapfit {

class Share final {
 public:
  // What became of a request.
  enum class Outcome { counted, copied, sheet };

  // Offers `text` (with `title` where the platform shows one, and in the
  // browser a link to the page with `pageQuery`, "?puzzle=..."); returns
  // what the sharer did. Main thread only.
  static Outcome Text(const std::string& title, const std::string& text,
                      const std::string& pageQuery = {});
  // Installed by a backend: called with the title, the text and the query.
  using Sharer =
      std::function<Outcome(const std::string&, const std::string&, const std::string&)>;
  static void SetSharer(Sharer sharer);

  // Reads the clipboard's text and hands it to `done` (now or on a later
  // frame, main thread); "" when there is none or it cannot be read.
  using Done = std::function<void(const std::string&)>;
  static void Paste(Done done);
  // Installed by a backend that reads the clipboard; nullptr removes it.
  static void SetPaster(std::function<void(Done)> paster);

  // Requests since the start of the run, and the last text (empty before any).
  static int count();
  static const std::string& lastText();

  Share() = delete;
};

}  // namespace snapfit
