#pragma once
// The UI's share of the input. Installed as the engine's input filter, it
// runs right after each frame's input snapshot is built, before any
// component sees it:
// - a press (the primary mouse button going down with no touch, or a single
//   touch beginning) that lands on the UI (see UiHitTest) is captured: the
//   pointer is taken out of the snapshot until its release, so the game sees
//   neither the press, the held button or touch, nor the release;
// - a release over the control that took the press clicks it (Button fires
//   onClick, Toggle flips); a release elsewhere does nothing;
// - a captured pointer that moves more than the scroll view's dragThreshold
//   drags the scroll view above the pressed element and no longer clicks;
// - the mouse wheel over the UI scrolls the scroll view under the pointer
//   and is taken out of the snapshot;
// - the mouse over a control highlights it.
// Clicks are delivered from inside the filter, before the frame's first
// activities and ticks. At the end of the frame the hidden pointer is given
// back to the engine's state, so the next snapshot continues it.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace snapfit {

class Engine;
class ScrollView;
class Selectable;

class UiInput final {
 public:
  // Sets `engine.inputFilter` (running any filter already set first). The
  // filter works on the game's copy of each frame's snapshot, so a pointer
  // it hides is back in the next frame's state. Does nothing when the engine
  // has the UI input already.
  static void Install(Engine& engine);
  // The UI input installed in `engine`, or nullptr.
  static UiInput* Of(Engine& engine);

  // Handles this frame's snapshot (the input filter).
  void Filter(InputState& state);
  // True while a pointer pressed on the UI is held.
  bool capturing() const { return capture_.active; }

 private:
  struct Capture {
    bool active = false;
    bool mouse = false;
    int finger = 0;
    Vec2 press, last;
    Ref<Selectable> pressed;  // cleared once the press becomes a drag
    Ref<ScrollView> scroll;
    bool dragging = false;
  };

  void ContinueCapture(InputState& state);
  void TryPress(InputState& state);
  void Wheel(InputState& state);
  void UpdStates(const InputState& state);
  void Drag(Vec2 pos);
  // Takes the captured pointer out of this frame's snapshot.
  void Hide(InputState& state);
  bool PointerPosition(const InputState& state, Vec2& pos) const;

  Capture capture_;
  Ref<Selectable> hovered_;
  Ref<Selectable> shownPressed_;
};

}  // namespace snapfit
