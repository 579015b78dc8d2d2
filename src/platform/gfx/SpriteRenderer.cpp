#include "platform/gfx/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
// Every live renderer in creation order. A renderer takes its slot when made
// and empties it when deleted, so the frame's walk reads no weak references;
// the list closes its gaps at the next collection after a deletion.
struct LiveRenderers {
  std::vector<SpriteRenderer*> slots;
  size_t empty = 0;
};
// Never destroyed: a renderer deleted during the program's exit still finds it.
LiveRenderers& Live() {
  static LiveRenderers* live = new LiveRenderers;
  return *live;
}
uint64_t g_nextKey = 1;
// Set in the draw key of every renderer that is no underlay: the keys sort
// the underlays of a layer and order first, each set in creation order.
constexpr uint64_t kOverKey = uint64_t(1) << 62;
}  // namespace

SpriteRenderer::SpriteRenderer() : key_(g_nextKey++) {
  LiveRenderers& live = Live();
  slot_ = live.slots.size();
  live.slots.push_back(this);
}

SpriteRenderer::~SpriteRenderer() {
  LiveRenderers& live = Live();
  live.slots[slot_] = nullptr;
  ++live.empty;
}

Sprite::Bounds SpriteRenderer::worldBounds() const {
  Sprite::Bounds out{};
  if (!sprite) return out;
  const Sprite::Bounds b = sprite->bounds();
  const Transform& t = transform();
  const Vec3 corners[4] = {{b.min.x, b.min.y, 0}, {b.max.x, b.min.y, 0}, {b.min.x, b.max.y, 0},
                           {b.max.x, b.max.y, 0}};
  bool first = true;
  for (const Vec3& c : corners) {
    const Vec3 w = t.TransformPoint(c);
    if (first) {
      out.min = out.max = w.xy();
      first = false;
    }
    out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y)};
    out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y)};
  }
  return out;
}

void SpriteRenderer::CollectAll(std::vector<DrawItem>& out) {
  LiveRenderers& live = Live();
  if (live.empty > 0) {
    size_t kept = 0;
    for (SpriteRenderer* r : live.slots) {
      if (!r) continue;
      r->slot_ = kept;
      live.slots[kept++] = r;
    }
    live.slots.resize(kept);
    live.empty = 0;
  }
  out.reserve(out.size() + live.slots.size());
  // The walk waits on memory, not on arithmetic: each renderer and its object
  // are asked for a few renderers ahead.
  constexpr size_t kAhead = 8;
  const size_t n = live.slots.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(live.slots[i + 2 * kAhead]);
    if (i + kAhead < n) __builtin_prefetch(&live.slots[i + kAhead]->gameObject());
    const SpriteRenderer* s = live.slots[i];
    const SceneObject& object = s->gameObject();
    if (!s->sprite || !s->enabled || !object.activeInHierarchy() || object.destroyPending())
      continue;
    const Transform& t = object.transform();
    DrawItem item;
    item.sprite = s->sprite.get();
    item.material = s->material.get();
    item.color = s->color;
    item.position = t.position();
    item.rotation = t.rotation();
    item.scale = t.lossyScale();
    item.layer = s->sortingLayer;
    item.order = s->sortingOrder;
    item.key = s->underlay ? s->key_ : s->key_ | kOverKey;
    out.push_back(item);
  }
}

}  // namespace snapfit
