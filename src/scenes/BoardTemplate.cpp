/*
 * Builds the board prefab from a tab mask and a piece template, filling in whichever the caller
 * leaves null. The mask falls back in two stages, from the content's picture to one drawn in
 * memory, so the board gets a mask even when the assets fail.
 */
#include "scenes/BoardTemplate.h"

#include <cstdint>
#include <vector>

#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Texture.h"
#include "scenes/PieceTemplate.h"

namespace snapfit {
namespace {

// A square mask of one round knob pointing right, its base along the left
// edge: a neck from the left edge into a disc, alpha 1 inside, 0 outside.
std::shared_ptr<Sprite> RoundTab() {
  const int n = 64;
  std::vector<uint8_t> px(size_t(n) * n * 4, 0);
  // In pixels the disc is centred at (37.12, 32) with radius 23.04, so it ends at x = 60.16,
  // inside the 64-pixel square. The neck spans y 20.48 to 43.52, which takes in rows 20 to 43.
  const float cx = 0.58f * n, cy = 0.5f * n, radius = 0.36f * n;
  const float neckHalf = 0.18f * n;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Tests pixel centres, which keeps the shape symmetric about the middle row.
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      const bool disc = (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy) <= radius * radius;
      const bool neck = fx <= cx && fy >= cy - neckHalf && fy <= cy + neckHalf;
      uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = disc || neck ? 255 : 0;
    }
  }
  auto texture = Texture::FromRgba(n, n, std::move(px));
  texture->name = "round tab";
  return Sprite::Create(texture, Rect{0, 0, float(n), float(n)}, {0.5f, 0.5f}, 100.0f);
}

}  // namespace

PrefabRef BoardTemplate(std::shared_ptr<Sprite> mask, PrefabRef piece) {
  if (!mask) mask = Content::Global().MaskSprite();
  if (!mask) {
    Log::Error("BoardTemplate - the tab mask \"" + Content::Global().list().mask() +
               "\" cannot be used; the board cuts plain round tabs instead");
    mask = RoundTab();
  }
  if (!piece) piece = PieceTemplate();
  // The lambda holds both pointers by value, so mask and piece live as long as the prefab does.
  return std::make_shared<const Prefab>(Prefab{"Puzzle_Field", [mask, piece](SceneObject& root) {
                                                 Puzzle_Field* board =
                                                     root.AddComponent<Puzzle_Field>();
                                                 board->Mask = mask;
                                                 board->PuzzleObj = piece;
                                               }});
}

}  // namespace snapfit
