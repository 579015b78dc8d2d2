/*
 * Holds one process-wide text request and passes it to whichever driver is installed, while typed
 * events wait in a queue between Push and Take. Start opens the request; Place, Push and Stop do
 * nothing unless one is active.
 */
#include "platform/input/TextInput.h"

#include <utility>

namespace snapfit {
namespace {

struct State {
  TextInput::Driver driver;
  TextInput::Request request;
  bool active = false;
  int starts = 0;
  std::vector<TextInputEvent> queue;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

void TextInput::Start(const Request& request) {
  State& s = Current();
  s.request = request;
  s.active = true;
  s.queue.clear();
  ++s.starts;
  if (s.driver.start) s.driver.start(request);
}

void TextInput::Place(const Rect& screen) {
  State& s = Current();
  if (!s.active || s.request.screen == screen) return;
  s.request.screen = screen;
  if (s.driver.place) s.driver.place(screen);
}

void TextInput::Stop() {
  State& s = Current();
  if (!s.active) return;
  // Cleared before the driver runs, so anything it pushes while closing is dropped.
  s.active = false;
  s.queue.clear();
  if (s.driver.stop) s.driver.stop();
}

bool TextInput::active() { return Current().active; }

const TextInput::Request& TextInput::request() { return Current().request; }

bool TextInput::platformShowsText() { return Current().driver.showsText; }

void TextInput::Push(const TextInputEvent& event) {
  State& s = Current();
  if (s.active) s.queue.push_back(event);
}

std::vector<TextInputEvent> TextInput::Take() { return std::exchange(Current().queue, {}); }

void TextInput::SetDriver(Driver driver) {
  State& s = Current();
  // An active request survives the swap: the new driver starts with s.request, including its
  // latest placed rectangle, and startCount does not rise.
  if (s.active && s.driver.stop) s.driver.stop();
  s.driver = std::move(driver);
  if (s.active && s.driver.start) s.driver.start(s.request);
}

int TextInput::startCount() { return Current().starts; }

}  // namespace snapfit
