#include "platform/gfx/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
// Every live renderer in creation order, and `list.items` their items at the
// same places, kept between frames. A renderer takes its slot when made and
// empties it when deleted; the slots close their gaps once many are empty
// (a new layout of the list). A collection rewrites only the items of the
// slots in `changed` (listed once each, `queued`), unless an object was
// shown, hidden or marked for removal since the last one: then it also asks
// every renderer whether it is drawn.
struct LiveRenderers {
  std::vector<SpriteRenderer*> slots;
  std::vector<uint8_t> queued;  // by slot
  size_t empty = 0;
  KeptDrawList list;
  std::vector<uint32_t> changed;
  uint64_t objectStates = ~uint64_t(0);  // SceneObject::stateChangeCount() at the last walk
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

void Queue(LiveRenderers& live, size_t slot) {
  if (live.queued[slot]) return;
  live.queued[slot] = 1;
  live.changed.push_back(uint32_t(slot));
}
}  // namespace

SpriteRenderer::SpriteRenderer() : key_(g_nextKey++), stamp_(g_nextStamp++) {
  LiveRenderers& live = Live();
  slot_ = live.slots.size();
  live.slots.push_back(this);
  live.queued.push_back(0);
  live.list.items.emplace_back();
  Queue(live, slot_);
}

SpriteRenderer::~SpriteRenderer() {
  LiveRenderers& live = Live();
  live.slots[slot_] = nullptr;
  ++live.empty;
  Queue(live, slot_);  // its item is cleared at the next collection
  if (watching_) transform().RemoveWatcher(this);
}

void SpriteRenderer::MarkChanged() {
  stamp_ = g_nextStamp++;
  Queue(Live(), slot_);
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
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

void SpriteRenderer::OnEnabledChanged() { MarkChanged(); }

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
  DrawItem item;
  if (!Drawn()) return item;
  const Transform& t = transform();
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

const KeptDrawList& SpriteRenderer::Collect() {
  LiveRenderers& live = Live();
  KeptDrawList& list = live.list;
  auto rewrite = [&](size_t slot, DrawItem item) {
    list.items[slot] = item;
    list.log.push_back(uint32_t(slot));
  };
  for (const uint32_t slot : live.changed) {
    live.queued[slot] = 0;
    SpriteRenderer* s = live.slots[slot];
    if (s && !s->watching_) {
      s->transform().AddWatcher(s);
      s->watching_ = true;
    }
    DrawItem item = s ? s->MakeItem() : DrawItem{};
    // A renderer that was not drawn and still is not leaves its item alone.
    if (item.sprite || list.items[slot].sprite) rewrite(slot, item);
  }
  live.changed.clear();
  const uint64_t objectStates = SceneObject::stateChangeCount();
  if (objectStates != live.objectStates) {
    // An object shown, hidden or marked for removal: every renderer says
    // whether it is drawn, and those whose answer changed are rewritten.
    // The walk waits on memory, not on arithmetic: each renderer and its
    // object are asked for a few renderers ahead.
    constexpr size_t kAhead = 8;
    const size_t n = live.slots.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + 2 * kAhead < n && live.slots[i + 2 * kAhead])
        __builtin_prefetch(live.slots[i + 2 * kAhead]);
      if (i + kAhead < n && live.slots[i + kAhead])
        __builtin_prefetch(&live.slots[i + kAhead]->gameObject());
      const SpriteRenderer* s = live.slots[i];
      if (!s) continue;
      if (s->Drawn() != (list.items[i].sprite != nullptr)) rewrite(i, s->MakeItem());
    }
    live.objectStates = objectStates;
  }
  // Past many deleted renderers the slots close their gaps: a new layout.
  if (live.empty > 1024 && live.empty * 2 > live.slots.size()) {
    size_t kept = 0;
    for (size_t i = 0; i < live.slots.size(); ++i) {
      SpriteRenderer* r = live.slots[i];
      if (!r) continue;
      r->slot_ = kept;
      live.slots[kept] = r;
      list.items[kept] = list.items[i];
      ++kept;
    }
    live.slots.resize(kept);
    live.queued.assign(kept, 0);
    list.items.resize(kept);
    live.empty = 0;
    ++list.layout;
    list.log.clear();
    list.logStart = 0;
  }
  // A reader that fell this far behind reads the whole list instead.
  if (list.log.size() > std::max<size_t>(4096, list.items.size())) {
    list.logStart += list.log.size();
    list.log.clear();
  }
  return list;
}

void SpriteRenderer::CollectAll(std::vector<DrawItem>& out) { Collect().AppendDrawn(out); }

}  // namespace snapfit
