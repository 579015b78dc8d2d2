#include "platform/ui/UiTree.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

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

// One canvas's walk, kept while no object or component changes (see WalkOf):
// the objects in draw order with what the frame's passes need of each, found
// once instead of by a type test of every component on every pass.
struct WalkNode {
  SceneObject* object = nullptr;
  int parent = -1;  // the node of the parent object; -1 for the canvas's own
  const RectTransform* rect = nullptr;
  bool clipsChildren = false;  // a scroll view's viewport
  bool alwaysHit = false;      // has an enabled Selectable or ScrollView
  uint32_t firstGraphic = 0, graphicCount = 0;  // its enabled graphics in Walk::graphics
};
struct Walk {
  std::vector<WalkNode> nodes;
  std::vector<Graphic*> graphics;
  std::vector<GridLayout*> grids;
  std::vector<ScrollView*> scrolls;
  std::vector<const SceneObject*> viewports;  // each scroll view's viewport then
};
struct WalkCache {
  uint64_t states = UINT64_MAX, switches = UINT64_MAX, tree = UINT64_MAX;
  std::unordered_map<const Canvas*, Walk> walks;
};

void Build(SceneObject* obj, int parent, std::set<const SceneObject*>& viewports, Walk& w) {
  if (!obj->activeSelf() || obj->destroyPending()) return;
  WalkNode n;
  n.object = obj;
  n.parent = parent;
  n.rect = obj->GetComponent<RectTransform>();
  n.firstGraphic = uint32_t(w.graphics.size());
  for (const auto& c : obj->components()) {
    Component* comp = c.get();
    auto* sv = dynamic_cast<ScrollView*>(comp);
    if (!comp->enabled) continue;
    if (sv) {
      viewports.insert(&sv->viewportObject());
      w.scrolls.push_back(sv);
      w.viewports.push_back(&sv->viewportObject());
    }
    if (sv || dynamic_cast<Selectable*>(comp)) n.alwaysHit = true;
    if (auto* g = dynamic_cast<Graphic*>(comp)) {
      w.graphics.push_back(g);
      ++n.graphicCount;
    }
    if (auto* grid = dynamic_cast<GridLayout*>(comp)) w.grids.push_back(grid);
  }
  n.clipsChildren = viewports.count(obj) != 0;
  const int index = int(w.nodes.size());
  w.nodes.push_back(n);
  for (const auto& child : obj->children()) {
    if (child->GetComponent<Canvas>()) continue;  // drawn as a canvas of its own
    Build(child.get(), index, viewports, w);
  }
}

// The walk of `canvas` as the objects stand now: made again after any
// object was shown, hidden, made, moved or marked for removal, any component
// added, removed or switched, or a scroll view given another viewport.
const Walk& WalkOf(Canvas& canvas) {
  static WalkCache cache;
  const uint64_t states = SceneObject::stateChangeCount(), switches = Component::switchCount(),
                 tree = SceneObject::treeChangeCount();
  if (states != cache.states || switches != cache.switches || tree != cache.tree) {
    cache.walks.clear();
    cache.states = states, cache.switches = switches, cache.tree = tree;
  }
  auto [it, made] = cache.walks.try_emplace(&canvas);
  Walk& w = it->second;
  if (!made) {
    for (size_t i = 0; i < w.scrolls.size(); ++i)
      if (&w.scrolls[i]->viewportObject() != w.viewports[i]) made = true;
    if (!made) return w;
    w = Walk{};
  }
  std::set<const SceneObject*> viewports;
  Build(&canvas.gameObject(), -1, viewports, w);
  return w;
}

// Every node's screen rectangle (UiScreenRectOf, worked out from the
// parent's) and clip, as they are now.
void Place(Canvas& canvas, const Walk& w, std::vector<Rect>& screen, std::vector<UiClip>& clips) {
  const size_t n = w.nodes.size();
  // Reused from call to call: a frame places every canvas a few times.
  static std::vector<Rect> rects;
  static std::vector<UiClip> below;
  rects.resize(n);
  below.resize(n);
  screen.resize(n);
  clips.resize(n);
  const Vec2 size = canvas.size();
  const float s = canvas.scaleFactor();
  for (size_t i = 0; i < n; ++i) {
    const WalkNode& node = w.nodes[i];
    if (node.parent < 0) {
      rects[i] = {0, 0, size.x, size.y};
      clips[i] = UiClip{};
    } else {
      const Rect& parent = rects[size_t(node.parent)];
      rects[i] = node.rect ? node.rect->RectIn(parent) : parent;
      clips[i] = below[size_t(node.parent)];
    }
    const Rect& r = rects[i];
    screen[i] = {r.x * s, r.y * s, r.width * s, r.height * s};
    below[i] = node.clipsChildren ? clips[i].Intersect(screen[i]) : clips[i];
  }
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
  if (all) {
    std::set<const SceneObject*> viewports;
    Visit(&canvas.gameObject(), &canvas, UiClip{}, all, viewports, out);
    return out;
  }
  const Walk& w = WalkOf(canvas);
  std::vector<Rect> screen;
  std::vector<UiClip> clips;
  Place(canvas, w, screen, clips);
  out.reserve(w.nodes.size());
  for (size_t i = 0; i < w.nodes.size(); ++i) out.push_back({w.nodes[i].object, &canvas, clips[i]});
  return out;
}

void CollectUiGraphics(Canvas& canvas,
                       const std::function<void(const Graphic&, const Rect&, const UiClip&)>& emit) {
  const Walk& w = WalkOf(canvas);
  static std::vector<Rect> screen;
  static std::vector<UiClip> clips;
  Place(canvas, w, screen, clips);
  // Collecting a graphic's quads changes no object, so the walk stands throughout.
  for (size_t i = 0; i < w.nodes.size(); ++i)
    for (uint32_t k = 0; k < w.nodes[i].graphicCount; ++k)
      emit(*w.graphics[w.nodes[i].firstGraphic + k], screen[i], clips[i]);
}

void UpdateUiLayout() {
  const std::vector<Canvas*> canvases = UiCanvases();
  std::vector<ScrollView*> scrolls;
  for (Canvas* canvas : canvases) {
    const Walk& w = WalkOf(*canvas);
    // Copies: a layout may show or hide objects, which makes the walk again.
    const std::vector<GridLayout*> grids = w.grids;
    scrolls.insert(scrolls.end(), w.scrolls.begin(), w.scrolls.end());
    for (GridLayout* g : grids) g->Layout();
  }
  for (ScrollView* s : scrolls) s->Clamp();
}

SceneObject* UiHitTest(Vec2 p) {
  const std::vector<Canvas*> canvases = UiCanvases();
  static std::vector<Rect> screen;
  static std::vector<UiClip> clips;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Walk& w = WalkOf(**it);
    Place(**it, w, screen, clips);
    const bool blocks = (*it)->blocksRaycasts;
    for (size_t i = w.nodes.size(); i > 0; --i) {
      const WalkNode& n = w.nodes[i - 1];
      if (!clips[i - 1].Contains(p)) continue;
      bool hittable = n.alwaysHit;
      for (uint32_t k = 0; !hittable && blocks && k < n.graphicCount; ++k)
        hittable = w.graphics[n.firstGraphic + k]->raycastTarget;
      if (hittable && RectContains(screen[i - 1], p)) return n.object;
    }
  }
  return nullptr;
}

}  // namespace snapfit
