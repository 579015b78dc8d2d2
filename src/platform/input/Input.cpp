#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/gfx/Screen.h"

namespace snapfit {

namespace {

// A coordinate within the finite range the game sees: NaN reads as 0 and
// anything beyond the range as its edge. The range reaches kPointerReach
// screen sizes beyond each side of the screen along its axis: far enough for
// any pointer a window reports while dragging, and near enough, in world
// units, that a piece dragged there stays within the area a saved game may
// hold (the view shows the board within a screen).
float ClampCoordinate(float v, int screenSize) {
  const float size = float(std::max(screenSize, 1));
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kPointerReach * size, (1 + kPointerReach) * size);
}

}  // namespace

InputEvent ClampedEvent(InputEvent e) {
  e.position = {ClampCoordinate(e.position.x, Screen::width()),
                ClampCoordinate(e.position.y, Screen::height())};
  e.wheel = std::isnan(e.wheel) ? 0 : std::clamp(e.wheel, -kMaxWheelSteps, kMaxWheelSteps);
  return e;
}

void InputState::Advance(std::deque<InputEvent>& queue) {
  // Touches that ended last frame leave; the others carry on as stationary.
  std::erase_if(touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (int b = 0; b < 3; ++b) buttonDown[b] = buttonUp[b] = false;
  wheel = 0;

  std::vector<int> changedTouches;  // touches that began or ended this frame
  bool buttonChanged[3] = {false, false, false};
  while (!queue.empty()) {
    // Every backend's and script's events pass here: nothing beyond the
    // finite range reaches the game.
    const InputEvent e = ClampedEvent(queue.front());
    auto find = [&](int id) {
      return std::find_if(touches.begin(), touches.end(),
                          [&](const Touch& t) { return t.fingerId == id; });
    };
    auto changed = [&](int id) {
      return std::find(changedTouches.begin(), changedTouches.end(), id) != changedTouches.end();
    };
    using K = InputEvent::Kind;
    bool defer = false;
    switch (e.kind) {
      case K::MouseMove:
        realMouse = e.position;
        break;
      case K::MouseDown:
      case K::MouseUp: {
        const int b = std::clamp(e.id, 0, 2);
        if (buttonChanged[b]) {
          defer = true;
          break;
        }
        realMouse = e.position;
        buttonChanged[b] = true;
        const bool down = e.kind == K::MouseDown;
        if (down == buttonHeld[b]) break;  // no change: ignore a repeated edge
        buttonHeld[b] = down;
        (down ? buttonDown : buttonUp)[b] = true;
        break;
      }
      case K::Wheel:
        wheel += e.wheel;
        break;
      case K::TouchBegan: {
        auto it = find(e.id);
        if (changed(e.id)) {
          defer = true;  // ended this frame: begin again next frame
          break;
        }
        if (it != touches.end()) {  // a began without an end: start it afresh
          *it = {e.id, e.position, {}, TouchPhase::Began};
        } else {
          touches.push_back({e.id, e.position, {}, TouchPhase::Began});
        }
        changedTouches.push_back(e.id);
        break;
      }
      case K::TouchMoved:
      case K::TouchStationary: {
        auto it = find(e.id);
        if (it == touches.end()) break;
        if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
          defer = true;
          break;
        }
        it->deltaPosition = it->deltaPosition + (e.position - it->position);
        it->position = e.position;
        if (it->phase != TouchPhase::Began && e.kind == K::TouchMoved)
          it->phase = TouchPhase::Moved;
        break;
      }
      case K::TouchEnded:
      case K::TouchCancelled: {
        auto it = find(e.id);
        if (it == touches.end()) break;
        if (changed(e.id)) {
          defer = true;
          break;
        }
        it->deltaPosition = it->deltaPosition + (e.position - it->position);
        it->position = e.position;
        it->phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
        changedTouches.push_back(e.id);
        break;
      }
    }
    if (defer) break;
    queue.pop_front();
  }
  mousePosition = touches.empty() ? realMouse : touches.front().position;
}

const InputState& Input::state() { return Engine::Current().input(); }
int Input::touchCount() { return int(state().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = state().touches;
  return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && state().buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && state().buttonUp[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && state().buttonHeld[b]; }
Vec3 Input::mousePosition() {
  const Vec2 p = state().mousePosition;
  return {p.x, p.y, 0};
}
float Input::mouseScrollDelta() { return state().wheel; }
bool Input::touchesCancelled() {
  bool cancelled = false;
  for (const Touch& t : state().touches) {
    if (t.phase == TouchPhase::Canceled) {
      cancelled = true;
    } else if (t.phase != TouchPhase::Ended) {
      return false;
    }
  }
  return cancelled;
}
void Input::Push(const InputEvent& e) { Engine::Current().PushInput(e); }

}  // namespace snapfit
