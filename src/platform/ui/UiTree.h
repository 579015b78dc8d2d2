#pragma once
// Walks over the UI of the loaded scenes, shared by input, drawing and the
// dump: the canvases in draw order, each canvas's elements in draw order with
// the clip of the scroll views above them, the layout pass, and hit tests.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace snapfit {

class Canvas;
class SceneObject;

// One object of a canvas, in draw order.
struct UiNode {
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  UiClip clip;  // screen pixels; what lies outside is neither drawn nor pressed
};

// The canvases of the loaded scenes in draw order: ascending sorting order,
// equal orders in creation order. Only the active ones unless `all`.
std::vector<Canvas*> UiCanvases(bool all = false);
// The objects of `canvas` in draw order (an object before its children,
// children in order), leaving out the subtrees of canvases below it. Only
// objects active in the hierarchy unless `all`.
std::vector<UiNode> UiNodes(Canvas& canvas, bool all = false);
// Hands every enabled graphic of `canvas`'s objects (as UiNodes walks them)
// to `emit` in draw order, with its object's screen rectangle and clip.
void CollectUiGraphics(Canvas& canvas,
                       const std::function<void(const Graphic&, const Rect&, const UiClip&)>& emit);
// Lays out every active grid (containers before their children's grids),
// then brings every active scroll view's content within bounds.
void UpdateUiLayout();
// The element a press at `screen` (pixels) lands on: the last drawn active
// element under the point, over all canvases from the top, that is a button,
// toggle or scroll view, or a graphic with raycastTarget on a canvas that
// blocks raycasts. nullptr when the point is over no UI.
SceneObject* UiHitTest(Vec2 screen);

// The first T at or above `obj`, enabled and active, or nullptr.
template <class T>
T* FindInParents(SceneObject* obj) {
  for (SceneObject* o = obj; o; o = o->parent())
    if (T* t = o->GetComponent<T>())
      if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

}  // namespace snapfit
