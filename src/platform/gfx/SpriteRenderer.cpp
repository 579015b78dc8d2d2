#include "platform/gfx/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
// Every live renderer in creation order. A renderer takes its slot when made
// and empties it when deleted, so the frame's walk reads no weak references;
// the list closes its gaps at the next collection after a deletion.
// `items` are the drawn renderers' items in that order, kept between frames:
// a collection rewrites only those of the renderers in `changed`, unless the
// list itself may have changed (`walk`: a renderer made, deleted, turned on
// or off, given or cleared its sprite; or an object shown, hidden or marked
// for removal), when it walks every renderer.
struct LiveRenderers {
  std::vector<SpriteRenderer*> slots;
  size_t empty = 0;
  std::vector<DrawItem> items;
  std::vector<SpriteRenderer*> changed;
  bool walk = true;
  uint64_t objectStates = 0;  // SceneObject::stateChangeCount() at the last walk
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
uint64_t g_nextStamp = 1;
}  // namespace

SpriteRenderer::SpriteRenderer() : key_(g_nextKey++), stamp_(g_nextStamp++) {
  LiveRenderers& live = Live();
  slot_ = live.slots.size();
  live.slots.push_back(this);
  live.walk = true;
}

SpriteRenderer::~SpriteRenderer() {
  LiveRenderers& live = Live();
  live.slots[slot_] = nullptr;
  ++live.empty;
  live.walk = true;  // `changed` may name it: the walk drops the list unread
  if (watching_) transform().RemoveWatcher(this);
}

void SpriteRenderer::MarkChanged() {
  stamp_ = g_nextStamp++;
  if (queued_) return;
  queued_ = true;
  Live().changed.push_back(this);
}

void SpriteRenderer::MarkListChanged() { Live().walk = true; }

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  if (!sprite != !sprite_) MarkListChanged();
  sprite_ = std::move(sprite);
  MarkChanged();
}

void SpriteRenderer::SetMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  MarkChanged();
}

void SpriteRenderer::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  MarkChanged();
}

void SpriteRenderer::SetSortingLayer(int layer) {
  if (layer == sortingLayer_) return;
  sortingLayer_ = layer;
  MarkChanged();
}

void SpriteRenderer::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  MarkChanged();
}

void SpriteRenderer::SetUnderlay(bool underlay) {
  if (underlay == underlay_) return;
  underlay_ = underlay;
  MarkChanged();
}

void SpriteRenderer::OnEnabledChanged() {
  MarkListChanged();
  MarkChanged();
}

void SpriteRenderer::WorldChanged() { MarkChanged(); }

Sprite::Bounds SpriteRenderer::worldBounds() const {
  Sprite::Bounds out{};
  if (!sprite_) return out;
  const Sprite::Bounds b = sprite_->bounds();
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

bool SpriteRenderer::Drawn() const {
  const SceneObject& object = gameObject();
  return sprite_ && enabled && object.activeInHierarchy() && !object.destroyPending();
}

DrawItem SpriteRenderer::MakeItem() const {
  const Transform& t = transform();
  DrawItem item;
  item.sprite = sprite_.get();
  item.material = material_.get();
  item.color = color_;
  item.position = t.position();
  item.rotation = t.rotation();
  item.scale = t.lossyScale();
  item.layer = sortingLayer_;
  item.order = sortingOrder_;
  item.key = underlay_ ? key_ : key_ | kOverKey;
  item.change = stamp_;
  return item;
}

void SpriteRenderer::CollectAll(std::vector<DrawItem>& out) {
  LiveRenderers& live = Live();
  const uint64_t objectStates = SceneObject::stateChangeCount();
  if (live.walk || live.empty > 0 || objectStates != live.objectStates) {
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
    live.changed.clear();
    live.items.clear();
    live.items.reserve(live.slots.size());
    // The walk waits on memory, not on arithmetic: each renderer and its
    // object are asked for a few renderers ahead.
    constexpr size_t kAhead = 8;
    const size_t n = live.slots.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + 2 * kAhead < n) __builtin_prefetch(live.slots[i + 2 * kAhead]);
      if (i + kAhead < n) __builtin_prefetch(&live.slots[i + kAhead]->gameObject());
      SpriteRenderer* s = live.slots[i];
      s->queued_ = false;
      if (!s->watching_) {
        s->transform().AddWatcher(s);
        s->watching_ = true;
      }
      if (!s->Drawn()) {
        s->item_ = -1;
        continue;
      }
      s->item_ = long(live.items.size());
      live.items.push_back(s->MakeItem());
    }
    live.walk = false;
    live.objectStates = objectStates;
  } else {
    for (SpriteRenderer* s : live.changed) {
      s->queued_ = false;
      if (s->item_ >= 0) live.items[size_t(s->item_)] = s->MakeItem();
    }
    live.changed.clear();
  }
  out.insert(out.end(), live.items.begin(), live.items.end());
}

}  // namespace snapfit
