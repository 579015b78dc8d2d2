#pragma once
// Whether a screen's controls can be used: every button and toggle active
// under an object lies wholly on the screen and a press at its centre
// reaches it (no other element drawn over it takes the press). Controls in
// a scroll view's content count where the view shows them whole; the rest
// are scrolled away, not lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace snapfit::test {

inline bool Within(const Rect& inner, const Rect& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

// The controls active under `root` that a player can reach: those in a
// scroll view's content count where the view shows them whole.
inline std::vector<SceneObject*> ShownControls(SceneObject& root) {
  std::vector<Selectable*> found;
  root.GetComponentsInChildren(found);
  std::vector<SceneObject*> out;
  for (Selectable* s : found) {
    SceneObject& obj = s->gameObject();
    if (!obj.activeInHierarchy()) continue;
    const Rect r = UiScreenRectOf(obj);
    bool shown = true;
    for (SceneObject* up = obj.parent(); up && shown; up = up->parent()) {
      ScrollView* view = up->GetComponent<ScrollView>();
      if (view && view->isActiveAndEnabled())
        shown = Within(r, UiScreenRectOf(view->viewportObject()), 0.5f);
    }
    if (shown) out.push_back(&obj);
  }
  return out;
}

// Checks the controls under `root` on a w x h screen; returns how many it
// checked. Lay the UI out first (UpdateUiLayout).
inline int ExpectControlsUsable(SceneObject& root, int w, int h) {
  const Rect screen{0, 0, float(w), float(h)};
  int checked = 0;
  for (SceneObject* control : ShownControls(root)) {
    SceneObject& obj = *control;
    const Rect r = UiScreenRectOf(obj);
    ++checked;
    EXPECT_TRUE(Within(r, screen)) << obj.path() << " at " << r.x << "," << r.y << " " << r.width
                                   << "x" << r.height << " on a " << w << "x" << h << " screen";
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    SceneObject* hit = UiHitTest(centre);
    SceneObject* up = hit;
    while (up && up != &obj) up = up->parent();
    EXPECT_EQ(up, &obj) << "a press at the centre of " << obj.path() << " lands on "
                        << (hit ? hit->path() : std::string("nothing"));
  }
  return checked;
}

// Every control shown under `root` is at least `side` pixels each way, the
// width of a fingertip (48 CSS pixels, 9 mm); returns the smallest side
// found (a large number when there is no control).
inline float ExpectTargetsAtLeast(SceneObject& root, float side) {
  float smallest = 1e9f;
  for (SceneObject* control : ShownControls(root)) {
    const Rect r = UiScreenRectOf(*control);
    smallest = std::min({smallest, r.width, r.height});
    EXPECT_GE(std::min(r.width, r.height), side - 0.5f)
        << control->path() << " is " << r.width << " x " << r.height << " pixels";
  }
  return smallest;
}

// The box a centred text draws in, in screen pixels: its unwrapped size
// about its rectangle's centre.
inline Rect DrawnBox(const Text& text) {
  const Rect r = UiScreenRectOf(text.gameObject());
  const Canvas* canvas = FindInParents<Canvas>(const_cast<SceneObject*>(&text.gameObject()));
  const float scale = canvas ? canvas->scaleFactor() : 1;
  const Vec2 size = text.PreferredSize(scale) * scale;
  return {r.x + (r.width - size.x) / 2, r.y + (r.height - size.y) / 2, size.x, size.y};
}

// Two rectangles with at least `gap` pixels between them.
inline bool Apart(const Rect& a, const Rect& b, float gap) {
  return a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x || a.y + a.height + gap <= b.y ||
         b.y + b.height + gap <= a.y;
}

}  // namespace snapfit::test
