/*
 * Flattens each canvas's object tree into a list in drawing order, parents before children, with
 * the clip that applies to each object. Drawing walks that list forwards and hit testing
 * backwards, so what is drawn last is hit first. Layout uses the same lists to run the grids and
 * then bound the scroll views.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>
#include <set>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace snapfit {
namespace {

void Visit(SceneObject* obj, Canvas* canvas, UiClip clip, bool all,
           std::set<const SceneObject*>& viewports, std::vector<UiNode>& out) {
  // Returning here drops the whole subtree, so children of an inactive object are not listed
  // either.
  if (!all && !obj->activeSelf()) return;
  if (obj->destroyPending()) return;
  // Added before the clip is narrowed: a viewport clips its children, not itself.
  out.push_back({obj, canvas, clip});
  // Registered before descending, so a viewport below its scroll view is recognised when the walk
  // reaches it.
  for (const auto& c : obj->components())
    if (auto* sv = dynamic_cast<ScrollView*>(c.get()); sv && sv->enabled)
      viewports.insert(&sv->viewportObject());
  if (viewports.count(obj)) clip = clip.Intersect(UiScreenRectOf(*obj));
  for (const auto& child : obj->children()) {
    if (child->GetComponent<Canvas>()) continue;  // drawn as a canvas of its own
    Visit(child.get(), canvas, clip, all, viewports, out);
  }
}

// Enabled controls and scroll views take hits whatever the canvas setting; a plain graphic needs
// both raycastTarget and a blocking canvas.
bool Hittable(const SceneObject& obj, bool canvasBlocks) {
  for (const auto& c : obj.components()) {
    if (!c->enabled) continue;
    if (dynamic_cast<Selectable*>(c.get()) || dynamic_cast<ScrollView*>(c.get())) return true;
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && canvasBlocks)
      return true;
  }
  return false;
}

}  // namespace

std::vector<Canvas*> UiCanvases(bool all) {
  std::vector<Canvas*> out;
  Engine* e = Engine::TryCurrent();
  if (!e) return out;
  for (Canvas* c : e->FindObjectsOfType<Canvas>()) {
    if (c->gameObject().destroyPending()) continue;
    if (all || c->isActiveAndEnabled()) out.push_back(c);
  }
  // A stable sort keeps canvases of equal sortingOrder in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

std::vector<UiNode> UiNodes(Canvas& canvas, bool all) {
  std::vector<UiNode> out;
  std::set<const SceneObject*> viewports;
  Visit(&canvas.gameObject(), &canvas, UiClip{}, all, viewports, out);
  return out;
}

void UpdateUiLayout() {
  const std::vector<Canvas*> canvases = UiCanvases();
  std::vector<ScrollView*> scrolls;
  for (Canvas* canvas : canvases)
    for (const UiNode& n : UiNodes(*canvas)) {
      for (const auto& c : n.object->components()) {
        if (!c->enabled) continue;
        if (auto* g = dynamic_cast<GridLayout*>(c.get())) g->Layout();
        if (auto* s = dynamic_cast<ScrollView*>(c.get())) scrolls.push_back(s);
      }
    }
  // Waits until all grids are laid out, since a grid may change the content size that the bounds
  // depend on.
  for (ScrollView* s : scrolls) s->Clamp();
}

SceneObject* UiHitTest(Vec2 p) {
  const std::vector<Canvas*> canvases = UiCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const std::vector<UiNode> nodes = UiNodes(**it);
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      // A point outside the clip cannot hit, so content scrolled out of a viewport takes no
      // presses.
      if (!n->clip.Contains(p) || !Hittable(*n->object, (*it)->blocksRaycasts)) continue;
      if (RectContains(UiScreenRectOf(*n->object), p)) return n->object;
    }
  }
  return nullptr;
}

}  // namespace snapfit
