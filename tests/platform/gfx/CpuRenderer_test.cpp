/*
 * Draws small scenes with the CPU renderer and checks chosen pixels of the frame it gives back:
 * which item shows, how masks and alpha blend, and how texels are picked. Tests build textures and
 * sprites with the gfxtest helpers, place them through ItemAt, and hand them to Draw, whose bytes
 * At then reads. Draw items carry raw pointers, so the shared pointers behind them must live until
 * Draw returns. Pixel (0, 0) is the bottom left corner and y grows upwards.
 */
#include "platform/gfx/CpuRenderer.h"

#include <gtest/gtest.h>

#include "GfxTestScene.h"

namespace snapfit {
namespace {

using gfxtest::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Renders `world` and `screen` on a 40 x 40 pixel view and returns the frame.
std::vector<uint8_t> Draw(std::vector<DrawItem> world, const std::vector<ScreenItem>& screen = {},
                          Color background = {0, 0, 0, 1}) {
  // A new renderer for each frame, so nothing carries over from one Draw to the next.
  CpuRenderer r;
  r.Render(gfxtest::PixelView(40, 40, background), world, screen);
  std::vector<uint8_t> frame;
  int w = 0, h = 0;
  EXPECT_TRUE(r.ReadPixels(frame, w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 40);
  return frame;
}

Rgba At(const std::vector<uint8_t>& frame, int x, int y) {
  return gfxtest::PixelAt(frame, 40, x, y);
}

// A sprite whose texel grid lands on the pixel grid, centred on pixel corner (cx, cy).
DrawItem ItemAt(const Sprite& sprite, float cx, float cy, const Material* m = nullptr) {
  DrawItem item;
  item.sprite = &sprite;
  item.material = m;
  // With a centred pivot, a 10 pixel sprite at 15 spans 15 - 5 to 15 + 5, pixels 10 to 19. An odd
  // size would put its edges on pixel centres instead.
  item.position = gfxtest::AtPixel(gfxtest::PixelView(40, 40), cx, cy);
  return item;
}

struct SortCase {
  int layerA, orderA;
  uint64_t keyA;
  int layerB, orderB;
  uint64_t keyB;
  char onTop;
};

TEST(CpuRendererTest, LayerThenOrderThenKeyDecidesWhichSpriteShows) {
  const SortCase cases[] = {
      {0, 1, 0, 0, 2, 0, 'B'}, {0, 2, 0, 0, 1, 0, 'A'},  // order
      {0, 5, 1, 0, 5, 2, 'B'}, {0, 5, 2, 0, 5, 1, 'A'},  // equal order: key
      {1, 0, 0, 0, 9, 0, 'A'},                           // layer before order
      {0, 3, 4, 0, 3, 4, 'B'},                           // all equal: list order
  };
  auto red = gfxtest::WholeSprite(gfxtest::Solid(10, 10, kRed));
  auto blue = gfxtest::WholeSprite(gfxtest::Solid(10, 10, kBlue));
  for (const SortCase& c : cases) {
    DrawItem a = ItemAt(*red, 15, 15);  // pixels 10..19
    a.layer = c.layerA, a.order = c.orderA, a.key = c.keyA;
    DrawItem b = ItemAt(*blue, 20, 20);  // pixels 15..24
    b.layer = c.layerB, b.order = c.orderB, b.key = c.keyB;
    // A stands first in the list, so whenever it should show on top the sort has to reverse the
    // two. Pixel (17, 17) lies in both sprites; (12, 12) and (22, 22) lie in one each and show
    // that both were drawn.
    const auto frame = Draw({a, b});
    EXPECT_EQ(At(frame, 17, 17), c.onTop == 'A' ? kRed : kBlue)
        << "A " << c.layerA << "/" << c.orderA << "/" << c.keyA << " B " << c.layerB << "/"
        << c.orderB << "/" << c.keyB;
    EXPECT_EQ(At(frame, 12, 12), kRed);
    EXPECT_EQ(At(frame, 22, 22), kBlue);
  }
}

TEST(CpuRendererTest, PieceShaderTakesColourFromPictureAndOpacityFromMask) {
  // The picture's own alpha is 0 everywhere: only the mask may cut the shape.
  auto picture = gfxtest::Solid(4, 4, {200, 100, 50, 0});
  std::vector<Rgba> maskTexels;
  for (int y = 0; y < 4; ++y) {
    for (uint8_t a : {255, 255, 128, 0}) maskTexels.push_back({0, 0, 0, a});
  }
  auto mask = gfxtest::Pattern(4, 4, maskTexels);
  auto material = gfxtest::PieceMaterial(picture, mask);
  auto sprite = gfxtest::WholeSprite(picture);
  const Color bg{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
  const auto frame = Draw({ItemAt(*sprite, 12, 12, material.get())}, {}, bg);  // pixels 10..13
  // Column 12 has mask 128, so a = 128 / 255 = 0.502 and red is 200 * 0.502 + 10 * 0.498 = 105.4,
  // stored as 105.
  for (int y = 10; y < 14; ++y) {
    EXPECT_EQ(At(frame, 10, y), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(At(frame, 11, y), (Rgba{200, 100, 50, 255}));
    // Half opacity: src * a + dst * (1 - a), rounded.
    EXPECT_EQ(At(frame, 12, y), (Rgba{105, 60, 40, 255}));
    EXPECT_EQ(At(frame, 13, y), (Rgba{10, 20, 30, 255}));
  }
  EXPECT_EQ(At(frame, 9, 11), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(At(frame, 11, 14), (Rgba{10, 20, 30, 255}));
}

// A magnified piece outline is smooth: the pixels along it are partly
// covered; a tab and its hollow (inverse masks) drawn over each other cover
// every pixel fully between them, placed on the pixel grid or off it.
struct OutlineCase {
  const char* name;
  float cx, cy, degrees;
};

TEST(CpuRendererTest, ZoomedOutlineIsSmoothAndATabFillsItsHollowWithoutSeams) {
  const OutlineCase cases[] = {{"on the grid", 20, 20, 0}, {"off the grid", 20.3f, 19.6f, 0},
                               {"turned", 20.2f, 20.1f, 30}};
  auto red = gfxtest::Solid(8, 8, kRed), blue = gfxtest::Solid(8, 8, kBlue);
  auto tab = gfxtest::PieceMaterial(red, gfxtest::DiscMask(8, 3.2f));
  auto hollow = gfxtest::PieceMaterial(blue, gfxtest::DiscMask(8, 3.2f, true));
  auto sprite = gfxtest::WholeSprite(red);
  const Color green{0, 1, 0, 1};
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrawItem loose = ItemAt(*sprite, c.cx, c.cy, tab.get());
    loose.scale = {4, 4, 1};  // a texel is 4 x 4 pixels
    loose.rotation = Quat::FromEulerZ(c.degrees);
    const auto alone = Draw({loose}, {}, green);
    int partial = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const Rgba p = At(alone, x, y);
        // Only the tab has red, so this channel is its coverage; the margins of 8 leave out pixels
        // that are nearly clear or nearly full.
        partial += p[0] > 8 && p[0] < 247;
      }
    EXPECT_GE(partial, 30) << "outline pixels partly covered";

    DrawItem under = loose;
    under.material = hollow.get();
    under.order = -1;
    const auto pair = Draw({loose, under}, {}, green);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const float dx = float(x) + 0.5f - c.cx, dy = float(y) + 0.5f - c.cy;
        // The circle reaches the outline: the mask texel centred (2.5, 2.5) from the middle is
        // outside the disc, as 12.5 > 3.2 * 3.2 = 10.24, and its near corner, 2 texels or 8 pixels
        // each way, is only 11.3 pixels from the centre.
        if (dx * dx + dy * dy > 12.0f * 12.0f) continue;  // inside both quads
        // Neither piece has any green, so green here is background. Blending coverage a over
        // coverage 1 - a in the plain way would leave a * (1 - a) of it, about 64 of 255 at one
        // half, and fail.
        EXPECT_EQ(At(pair, x, y)[1], 0) << "background at (" << x << ", " << y << ")";
      }
  }
}

struct TurnCase {
  float degrees;
  Rgba bottomLeft, bottomRight, topLeft, topRight;
};

TEST(CpuRendererTest, RotationTurnsTheSpriteAboutItsPivot) {
  const Rgba a{10, 0, 0, 255}, b{20, 0, 0, 255}, c{30, 0, 0, 255}, d{40, 0, 0, 255};
  auto sprite = gfxtest::WholeSprite(gfxtest::Pattern(2, 2, {a, b, c, d}));
  // Positive angles turn anticlockwise: at 90 the top left texel c moves to the bottom left. -90
  // must match 270, and 450 must match 90.
  const TurnCase cases[] = {
      {0, a, b, c, d},   {90, c, a, d, b},  {180, d, c, b, a},
      {270, b, d, a, c}, {-90, b, d, a, c}, {450, c, a, d, b},
  };
  for (const TurnCase& t : cases) {
    DrawItem item = ItemAt(*sprite, 20, 20);
    item.scale = {5, 5, 1};  // 10 x 10 pixels: 15..24
    item.rotation = Quat::FromEulerZ(t.degrees);
    const auto frame = Draw({item});
    EXPECT_EQ(At(frame, 15, 15), t.bottomLeft) << t.degrees;
    EXPECT_EQ(At(frame, 24, 15), t.bottomRight) << t.degrees;
    EXPECT_EQ(At(frame, 15, 24), t.topLeft) << t.degrees;
    EXPECT_EQ(At(frame, 24, 24), t.topRight) << t.degrees;
    for (Rgba outside :
         {At(frame, 14, 20), At(frame, 25, 20), At(frame, 20, 14), At(frame, 20, 25)}) {
      EXPECT_EQ(outside, (Rgba{0, 0, 0, 255})) << t.degrees;
    }
  }
}

TEST(CpuRendererTest, BlendsWithStraightAlphaAndTints) {
  auto halfRed = gfxtest::WholeSprite(gfxtest::Solid(4, 4, {255, 0, 0, 128}));
  // Over opaque blue: colour mixes, alpha stays full.
  auto frame = Draw({ItemAt(*halfRed, 20, 20)}, {}, {0, 0, 1, 1});
  EXPECT_EQ(At(frame, 20, 20), (Rgba{128, 0, 127, 255}));
  // Over a clear background: alpha is the sprite's own.
  frame = Draw({ItemAt(*halfRed, 20, 20)}, {}, {0, 0, 0, 0});
  // Colour comes out multiplied by alpha, 255 * 128 / 255 = 128, but alpha itself is not: scaling
  // it too would give 64.
  EXPECT_EQ(At(frame, 20, 20), (Rgba{128, 0, 0, 128}));
  // Material colour and renderer colour both multiply.
  auto white = gfxtest::WholeSprite(gfxtest::Solid(4, 4, {255, 255, 255, 255}));
  auto material = Material::Create(Shader::Sprite());
  material->SetColor({1, 0.5f, 1, 1});
  DrawItem item = ItemAt(*white, 20, 20, material.get());
  item.color = {0.2f, 1, 1, 1};
  frame = Draw({item});
  // Red is cut only by the item's colour, 255 * 0.2 = 51, and green only by the material's, 255 *
  // 0.5 = 127.5, rounded to 128.
  EXPECT_EQ(At(frame, 20, 20), (Rgba{51, 128, 255, 255}));
}

TEST(CpuRendererTest, TextureScaleAndOffsetSelectPartOfTheTexture) {
  auto texture = gfxtest::Pattern(2, 1, {kRed, kBlue});
  auto sprite = gfxtest::WholeSprite(texture);
  auto material = Material::Create(Shader::Sprite());
  // Maps u to u * 0.5 + 0.5, the right half. Pixel 15 has u = 0.05 and reads at 0.525, which is
  // blue; without the offset it would be red.
  material->SetTextureScale(Shader::kMainTex, {0.5f, 1});
  material->SetTextureOffset(Shader::kMainTex, {0.5f, 0});
  DrawItem item = ItemAt(*sprite, 20, 20, material.get());
  item.scale = {5, 5, 1};  // pixels 15..24 by 17..22
  const auto frame = Draw({item});
  EXPECT_EQ(At(frame, 15, 20), kBlue);
  EXPECT_EQ(At(frame, 24, 20), kBlue);
}

TEST(CpuRendererTest, BilinearFilteringBlendsNeighbouringTexels) {
  auto texture = gfxtest::Pattern(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
  texture->SetFilterMode(Texture::FilterMode::Bilinear);
  auto sprite = gfxtest::WholeSprite(texture, {0, 0});
  DrawItem item = ItemAt(*sprite, 16, 20);
  item.scale = {4, 1, 1};  // 8 pixels wide from x = 16: u = (i + 0.5) / 8
  const auto frame = Draw({item});
  // The weight of the white texel is 2u - 0.5, held to 0..1. For i = 2, u = 0.3125 gives 0.125 and
  // 255 * 0.125 = 31.9, stored as 32; the two pixels at each end are past a texel centre and stay
  // flat.
  const uint8_t expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At(frame, 16 + i, 20)[0], expected[i]) << i;
}

TEST(CpuRendererTest, ScreenItemsDrawOverTheWorldInListOrderWithinTheirClip) {
  auto red = gfxtest::WholeSprite(gfxtest::Solid(40, 40, kRed));
  ScreenItem green;  // no texture: solid colour
  green.x0 = 0, green.y0 = 0, green.x1 = 40, green.y1 = 40;
  green.color = {0, 1, 0, 1};
  green.clip = true;
  green.cx0 = 10, green.cy0 = 10, green.cx1 = 20, green.cy1 = 20;
  auto blueTexture = gfxtest::Solid(1, 1, kBlue);
  ScreenItem blue;
  blue.texture = blueTexture.get();
  blue.x0 = 15, blue.y0 = 15, blue.x1 = 25, blue.y1 = 25;
  // Red fills the view, so it shows wherever no screen item draws. Blue follows green and wins at
  // (19, 19), and it reaches (24, 24) because green's clip applies to green alone.
  const auto frame = Draw({ItemAt(*red, 20, 20)}, {green, blue});
  EXPECT_EQ(At(frame, 12, 12), kGreen);
  EXPECT_EQ(At(frame, 19, 19), kBlue);
  EXPECT_EQ(At(frame, 24, 24), kBlue);
  EXPECT_EQ(At(frame, 22, 12), kRed);  // outside the clip
  EXPECT_EQ(At(frame, 9, 9), kRed);
}

TEST(CpuRendererTest, DrawsTheAppliedImageOnly) {
  auto texture = gfxtest::Solid(4, 4, kRed);
  auto sprite = gfxtest::WholeSprite(texture);
  // Changes the texture's pixels to opaque white, which must stay out of the frame until Apply.
  texture->SetPixels32(std::vector<uint8_t>(4 * 4 * 4, 255));
  EXPECT_EQ(At(Draw({ItemAt(*sprite, 20, 20)}), 20, 20), kRed);
  texture->Apply();
  EXPECT_EQ(At(Draw({ItemAt(*sprite, 20, 20)}), 20, 20), (Rgba{255, 255, 255, 255}));
  // The sprite still refers to the texture, but with its image gone the item draws nothing and the
  // black background shows.
  texture->Destroy();
  EXPECT_EQ(At(Draw({ItemAt(*sprite, 20, 20)}), 20, 20), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace snapfit
