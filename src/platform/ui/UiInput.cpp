/*
 * Filters each input snapshot before the game reads it. With no capture a press on the UI starts
 * one; while it lasts the pointer either drags a scroll view or, on release, may click the control
 * it pressed. The pointer is removed from the snapshot on each captured frame, including the last.
 * Wheel and highlight handling follow, using the capture state just updated. Positions are in
 * screen pixels, while scrolling is in canvas units.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTree.h"

namespace snapfit {
namespace {

// The engine's input filter: the previous filter, then the UI.
struct FilterHook {
  // Shared because std::function copies its target; all copies of the hook then work on one
  // capture state.
  std::shared_ptr<UiInput> ui;
  std::function<void(InputState&)> previous;
  void operator()(InputState& state) const {
    if (previous) previous(state);
    ui->Filter(state);
  }
};

// The topmost hit may be a child such as a label, so the control is looked for up the parent
// chain.
Selectable* SelectableAt(Vec2 p) { return FindInParents<Selectable>(UiHitTest(p)); }

}  // namespace

void UiInput::Install(Engine& engine) {
  if (Of(engine)) return;  // installed already (by the app or the first canvas)
  auto ui = std::make_shared<UiInput>();
  // The old filter is moved into the hook before the hook replaces it, so it keeps running, ahead
  // of the UI.
  engine.inputFilter = FilterHook{ui, std::move(engine.inputFilter)};
}

UiInput* UiInput::Of(Engine& engine) {
  const FilterHook* hook = engine.inputFilter.target<FilterHook>();
  // target returns null when the stored filter is empty or of another type, which reads as not
  // installed.
  return hook ? hook->ui.get() : nullptr;
}

void UiInput::Filter(InputState& state) {
  // Hit tests below compare against rectangles, so the layout must be current first.
  UpdateUiLayout();
  if (capture_.active) {
    ContinueCapture(state);
  } else {
    TryPress(state);
  }
  Wheel(state);
  UpdStates(state);
  // Runs after hiding, so a captured touch no longer sets the position; the first remaining touch
  // does, else the real mouse.
  state.mousePosition = state.touches.empty() ? state.realMouse : state.touches.front().position;
}

bool UiInput::PointerPosition(const InputState& state, Vec2& pos) const {
  if (capture_.mouse) {
    pos = state.realMouse;
    return true;
  }
  for (const Touch& t : state.touches)
    if (t.fingerId == capture_.finger) {
      pos = t.position;
      return true;
    }
  return false;
}

void UiInput::ContinueCapture(InputState& state) {
  Vec2 pos;
  // A pointer is lost when its finger is gone from the snapshot, its touch is cancelled, or the
  // mouse button is neither held nor just released. A lost pointer ends the capture without a
  // click.
  bool released = false, lost = !PointerPosition(state, pos);
  if (!lost) {
    if (capture_.mouse) {
      released = state.buttonUp[0];
      lost = !released && !state.buttonHeld[0];
    } else {
      const auto it = std::find_if(state.touches.begin(), state.touches.end(),
                                   [&](const Touch& t) { return t.fingerId == capture_.finger; });
      released = it->phase == TouchPhase::Ended;
      lost = it->phase == TouchPhase::Canceled;  // a cancelled touch never clicks
    }
  }
  // Dragging is handled before the click test, so a release that itself crosses the threshold
  // counts as a drag.
  if (!lost) Drag(pos);
  if (released && !capture_.dragging) {
    Selectable* s = capture_.pressed.get();
    // The control is checked again at release: it may have been destroyed, disabled or covered
    // since the press.
    if (s && s->IsInteractable() && SelectableAt(pos) == s) s->OnClick();
  }
  // Must precede the reset below, because Hide reads from the capture which pointer to remove.
  Hide(state);
  if (released || lost) capture_ = {};
}

void UiInput::TryPress(InputState& state) {
  const bool mouse = state.touches.empty() && state.buttonDown[0];
  // A touch that begins while another is down does not start a capture.
  const bool touch = state.touches.size() == 1 && state.touches[0].phase == TouchPhase::Began;
  if (!mouse && !touch) return;
  const Vec2 pos = mouse ? state.realMouse : state.touches[0].position;
  SceneObject* hit = UiHitTest(pos);
  if (!hit) return;
  capture_ = {};
  capture_.active = true;
  capture_.mouse = mouse;
  capture_.finger = mouse ? 0 : state.touches[0].fingerId;
  capture_.press = capture_.last = pos;
  capture_.pressed = FindInParents<Selectable>(hit);
  capture_.scroll = FindInParents<ScrollView>(hit);
  Hide(state);
}

void UiInput::Drag(Vec2 pos) {
  ScrollView* sv = capture_.scroll.get();
  if (sv) {
    const float scale = UiScaleOf(sv->gameObject());
    // The threshold is in canvas units and the distance in pixels: 20 units at scale 2 means more
    // than 40 pixels.
    if (!capture_.dragging && Vec2::Distance(pos, capture_.press) > sv->dragThreshold * scale) {
      capture_.dragging = true;
      capture_.pressed.reset();
      capture_.last = capture_.press;  // the content follows the pointer from the press on
    }
    if (capture_.dragging) sv->ScrollBy((pos - capture_.last) * (1 / scale));
  }
  capture_.last = pos;
}

void UiInput::Wheel(InputState& state) {
  // The wheel is ignored while there are touches left in the snapshot.
  if (state.wheel == 0 || !state.touches.empty()) return;
  SceneObject* hit = UiHitTest(state.realMouse);
  if (!hit) return;
  if (ScrollView* sv = FindInParents<ScrollView>(hit)) {
    // Wheel away from the user shows what lies above (or to the left).
    const float d = state.wheel * sv->wheelStep;
    // Vertical scrolling takes precedence when both axes are enabled. With a wheelStep of 120, one
    // positive step moves the content by -120 in y.
    sv->ScrollBy(sv->vertical ? Vec2{0, -d} : Vec2{d, 0});
  }
  // Consumed even when no scroll view was found, since the pointer is over the UI.
  state.wheel = 0;
}

void UiInput::Hide(InputState& state) {
  if (capture_.mouse) {
    state.buttonDown[0] = state.buttonUp[0] = state.buttonHeld[0] = false;
    return;
  }
  for (size_t i = 0; i < state.touches.size(); ++i)
    if (state.touches[i].fingerId == capture_.finger) {
      state.touches.erase(state.touches.begin() + std::ptrdiff_t(i));
      return;
    }
}

void UiInput::UpdStates(const InputState& state) {
  Selectable* hover = nullptr;
  Selectable* pressed = nullptr;
  if (capture_.active) {
    Vec2 pos;
    // The captured touch is out of the snapshot now; its last place is kept.
    if (!PointerPosition(state, pos)) pos = capture_.last;
    Selectable* under = SelectableAt(pos);
    // Shown as pressed only while the pointer is over the control that took the press; after a
    // drag starts that reference is empty, so nothing matches.
    if (under && under == capture_.pressed.get()) {
      pressed = under;
      if (capture_.mouse) hover = under;
    }
  } else if (state.touches.empty()) {
    hover = SelectableAt(state.realMouse);
  }
  // The old marks are cleared before the new ones are set, so at most one control carries each;
  // the references cope with a control destroyed in between.
  if (Selectable* old = hovered_.get(); old && old != hover) old->hovered_ = false;
  if (Selectable* old = shownPressed_.get(); old && old != pressed) old->pressed_ = false;
  if (hover) hover->hovered_ = true;
  if (pressed) pressed->pressed_ = true;
  hovered_ = hover;
  shownPressed_ = pressed;
}

}  // namespace snapfit
