#include "platform/gfx/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {
std::vector<Ref<SpriteRenderer>>& Registry() {
  static std::vector<Ref<SpriteRenderer>> all;
  return all;
}
uint64_t g_nextKey = 1;
}  // namespace

SpriteRenderer::SpriteRenderer() : key_(g_nextKey++) { Registry().emplace_back(this); }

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
  auto& all = Registry();
  std::erase_if(all, [](const Ref<SpriteRenderer>& r) { return !r; });
  for (auto& r : all) {
    SpriteRenderer* s = r.get();
    if (!s->sprite || !s->isActiveAndEnabled() || s->gameObject().destroyPending()) continue;
    const Transform& t = s->transform();
    DrawItem item;
    item.sprite = s->sprite.get();
    item.material = s->material.get();
    item.color = s->color;
    item.position = t.position();
    item.rotation = t.rotation();
    item.scale = t.lossyScale();
    item.layer = s->sortingLayer;
    item.order = s->sortingOrder;
    item.key = s->key_;
    out.push_back(item);
  }
}

}  // namespace snapfit
