#pragma once
// Text typed by the player, for the few places that ask for a word (a
// picture's title). The game asks with Start and ends with Stop; while asked,
// the backend turns the machine's typing into TextInputEvents: the SDL
// window its text and editing keys (SDL_StartTextInput), the browser a field
// of the page laid over the game's (so a phone's keyboard opens), the
// headless backend nothing: tests and the --script player push the events
// themselves. Events pushed while nothing is asked are dropped. Main thread
// only.
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Sprite.h"

namespace snapfit {

struct TextInputEvent {
  enum class Kind {
    Insert,   // `text` typed at the caret (UTF-8)
    Replace,  // the platform's field holds `text` with the caret at `caret` (characters)
    Backspace, Delete, Left, Right, Home, End,
    Accept,  // Enter
    Cancel,  // Escape
  };
  Kind kind = Kind::Insert;
  std::string text;
  int caret = -1;  // Replace: characters before the caret; -1 at the end
};

class TextInput final {
 public:
  struct Request {
    std::string text;   // what the field holds at the start
    int maxChars = 40;  // the most characters it takes
    Rect screen;        // the field on the screen, pixels, origin bottom left
  };
  // What a backend does when text is asked for and when it no longer is.
  // `showsText`: the platform draws the text being typed itself (the page's
  // field), so the game's own field shows none of it.
  struct Driver {
    std::function<void(const Request&)> start;
    std::function<void()> stop;
    std::function<void(const Rect& screen)> place;  // the field moved (may be empty)
    bool showsText = false;
  };

  // Asks the platform for text (a second Start replaces the first).
  static void Start(const Request& request);
  // The asking field is now at `screen` (a turned or resized screen).
  static void Place(const Rect& screen);
  // Ends the asking; events still queued are dropped.
  static void Stop();
  static bool active();
  // The request being served (meaningful while active).
  static const Request& request();
  // The platform shows the typed text itself.
  static bool platformShowsText();

  // Backends, tests and scripts: what was typed (dropped while not active).
  static void Push(const TextInputEvent& event);
  // The asking field: the events pushed since the last call, in order.
  static std::vector<TextInputEvent> Take();

  // Installed by a backend that can take text; an empty Driver removes it.
  static void SetDriver(Driver driver);
  // Starts since the run began (tests, the dump).
  static int startCount();

  TextInput() = delete;
};

}  // namespace snapfit
