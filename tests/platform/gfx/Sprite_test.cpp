/*
 * Checks that Sprite::Create turns a pixel rectangle, pivot and scale into bounds in world units,
 * and that an unusable rectangle or scale is logged and replaced.
 */
#include "platform/gfx/Sprite.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace snapfit {
namespace {

struct BoundsCase {
  Rect rect;
  Vec2 pivot;
  float ppu;
  Vec2 min, max;
};

TEST(SpriteTest, BoundsAreTheRectInWorldUnitsAroundThePivot) {
  // Last case: 30 x 40 pixels at 10 per unit are 3 x 4 units, and pivot (0, 1) is the top-left
  // corner, so y runs from -4 to 0. The offset (10, 20) has no effect.
  const BoundsCase cases[] = {
      {{0, 0, 100, 50}, {0.5f, 0.5f}, 100, {-0.5f, -0.25f}, {0.5f, 0.25f}},
      {{0, 0, 100, 50}, {0.5f, 0.0f}, 100, {-0.5f, 0.0f}, {0.5f, 0.5f}},     // top tab
      {{0, 0, 100, 50}, {1.0f, 0.5f}, 100, {-1.0f, -0.25f}, {0.0f, 0.25f}},  // left tab
      {{10, 20, 30, 40}, {0.0f, 1.0f}, 10, {0.0f, -4.0f}, {3.0f, 0.0f}},
  };
  auto texture = Texture::Create(128, 128);
  for (const BoundsCase& c : cases) {
    auto s = Sprite::Create(texture, c.rect, c.pivot, c.ppu);
    const Sprite::Bounds b = s->bounds();
    EXPECT_FLOAT_EQ(b.min.x, c.min.x);
    EXPECT_FLOAT_EQ(b.min.y, c.min.y);
    EXPECT_FLOAT_EQ(b.max.x, c.max.x);
    EXPECT_FLOAT_EQ(b.max.y, c.max.y);
    EXPECT_FLOAT_EQ(b.size().x, c.rect.width / c.ppu);
    EXPECT_EQ(s->rect(), c.rect);
    EXPECT_EQ(s->texture(), texture);
  }
}

TEST(SpriteTest, BadRectAndScaleAreLoggedAndMended) {
  auto texture = Texture::Create(64, 32);
  Log::Clear();
  // From x = 32 a 64-wide texture has 32 columns left and it is 32 high, so 64 x 40 is cut to 32 x
  // 32.
  auto s = Sprite::Create(texture, Rect{32, 0, 64, 40}, {0.5f, 0.5f}, 0.0f);
  EXPECT_EQ(s->rect(), (Rect{32, 0, 32, 32}));
  EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
  EXPECT_TRUE(Log::Contains("does not lie inside"));
  EXPECT_TRUE(Log::Contains("pixels per unit"));
}

}  // namespace
}  // namespace snapfit
