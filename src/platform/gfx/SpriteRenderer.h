#pragma once
// Draws a sprite with a material at a sorting layer and order, at its scene
// object's world transform. Every live renderer is listed for the frame's draw.
//
// A renderer reports its own changes: its setters, its transform (as a
// TransformWatcher), its `enabled` switch and its object's activity mark it,
// so the frame's collection works out again only the draw items of the
// renderers that changed: the list of every renderer's item (Collect) is
// kept between frames, each renderer at its place, and logs the items
// rewritten, so the frame's renderer reads only those; each item carries a
// stamp (DrawItem::change) that changes with it.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class SpriteRenderer final : public Component, private TransformWatcher {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // One material per renderer; none draws with the plain sprite shader.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material);
  Color color() const { return color_; }
  void SetColor(Color color);
  int sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  // Drawn before every renderer of its layer and order that is not: a piece's
  // shade lies under its whole group, never over a piece of it.
  bool underlay() const { return underlay_; }
  void SetUnderlay(bool underlay);

  // World rectangle of the sprite as drawn (axis-aligned, rotation included).
  Sprite::Bounds worldBounds() const;
  // The item of every live renderer, in creation order, brought up to date:
  // one without a sprite, inactive or disabled has an item without a sprite.
  static const KeptDrawList& Collect();
  // Adds every active renderer with a sprite to `out`, in creation order.
  static void CollectAll(std::vector<DrawItem>& out);

 private:
  // Runs in the assignment to `enabled` that turned it on or off.
  void OnEnabledChanged() override;
  // Runs in the transform setter that moved, turned or scaled it (or a parent).
  void WorldChanged() override;
  // What it draws changed: a new stamp, and its item is worked out again at
  // the next collection.
  void MarkChanged();
  // Its draw item as of now (one without a sprite when it is not drawn).
  DrawItem MakeItem() const;
  bool Drawn() const;

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Material> material_;
  Color color_{1, 1, 1, 1};
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  bool underlay_ = false;
  uint64_t key_ = 0;
  uint64_t stamp_ = 0;
  size_t slot_ = 0;        // place in the list of live renderers and of their items
  bool watching_ = false;  // its transform tells it of changes
};

}  // namespace snapfit
