#pragma once
// Draws a sprite with a material at a sorting layer and order, at its scene
// object's world transform. Every live renderer is listed for the frame's draw.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class SpriteRenderer final : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;
  // One material per renderer; none draws with the plain sprite shader.
  std::shared_ptr<Material> material;
  Color color{1, 1, 1, 1};
  int sortingLayer = 0;
  int sortingOrder = 0;
  // Drawn before every renderer of its layer and order that is not: a piece's
  // shade lies under its whole group, never over a piece of it.
  bool underlay = false;

  // World rectangle of the sprite as drawn (axis-aligned, rotation included).
  Sprite::Bounds worldBounds() const;
  // Adds every active renderer with a sprite to `out`, in creation order.
  static void CollectAll(std::vector<DrawItem>& out);

 private:
  uint64_t key_ = 0;
  size_t slot_ = 0;  // place in the list of live renderers
};

}  // namespace snapfit
