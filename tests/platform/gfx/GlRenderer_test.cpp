// The GL renderer against the CPU reference: the same frames, pixel for pixel
// within 2 per channel. Needs a display (CI runs under xvfb-run) or SDL's
// offscreen driver with an EGL that offers OpenGL ES 2.
#include "platform/backends/gl/GlRenderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "GfxTestScene.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using gfxtest::Rgba;

constexpr int kWidth = 240, kHeight = 180;

// One context for the suite: under the current video driver, else SDL's
// offscreen driver.
class GlRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    context_ = GlContext::Create(kWidth, kHeight, false, &why).release();
    if (!context_) {
      const char* before = std::getenv("SDL_VIDEODRIVER");
      const std::string saved = before ? before : "";
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      std::string offscreenWhy;
      context_ = GlContext::Create(kWidth, kHeight, false, &offscreenWhy).release();
      if (before) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
      } else {
        unsetenv("SDL_VIDEODRIVER");
      }
      why = "default driver: " + why + "; offscreen driver: " + offscreenWhy;
    }
    if (context_) {
      renderer_ = GlRenderer::Create(&why).release();
      if (!renderer_) why = "GlRenderer::Create: " + why;
    }
    setupError_ = new std::string(why);
  }

  static void TearDownTestSuite() {
    delete renderer_;  // needs the context
    renderer_ = nullptr;
    delete context_;
    context_ = nullptr;
    delete setupError_;
    setupError_ = nullptr;
  }

  void SetUp() override {
    if (context_ && renderer_) return;
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (!display && !context_) {
      std::printf("No display and no offscreen GL context: %s\n", setupError_->c_str());
      GTEST_SKIP() << "no display and no offscreen GL context: " << *setupError_;
    }
    FAIL() << "no GL renderer although a display exists: " << *setupError_;
  }

  // Draws the frame on both renderers and checks every pixel.
  // `minCovered`: pixels that must differ from the background (the scene is drawn at all).
  void ExpectSameFrame(std::vector<DrawItem> world, const std::vector<ScreenItem>& screen,
                       const CameraView& view, int minCovered = 500) {
    std::vector<DrawItem> worldCopy = world;
    CpuRenderer cpu;
    cpu.Render(view, world, screen);
    renderer_->Render(view, worldCopy, screen);
    std::vector<uint8_t> gl, ref;
    int w = 0, h = 0, rw = 0, rh = 0;
    ASSERT_TRUE(renderer_->ReadPixels(gl, w, h));
    ASSERT_TRUE(cpu.ReadPixels(ref, rw, rh));
    context_->Swap();
    ASSERT_EQ(w, rw);
    ASSERT_EQ(h, rh);
    ASSERT_EQ(gl.size(), ref.size());
    int bad = 0, worst = 0, covered = 0;
    const Rgba bg = gfxtest::PixelAt(ref, w, 0, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgba a = gfxtest::PixelAt(gl, w, x, y), b = gfxtest::PixelAt(ref, w, x, y);
        if (b != bg) ++covered;
        int diff = 0;
        for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(a[c]) - int(b[c])));
        worst = std::max(worst, diff);
        if (diff > 2 && ++bad <= 10) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): gl " << int(a[0]) << "," << int(a[1])
                        << "," << int(a[2]) << "," << int(a[3]) << " cpu " << int(b[0]) << ","
                        << int(b[1]) << "," << int(b[2]) << "," << int(b[3]);
        }
      }
    }
    EXPECT_EQ(bad, 0) << "pixels differing by more than 2 (worst " << worst << ")";
    EXPECT_GE(covered, minCovered) << "too little of the scene was drawn";
  }

  static GlContext* context_;
  static GlRenderer* renderer_;
  static std::string* setupError_;
};

GlContext* GlRendererTest::context_ = nullptr;
GlRenderer* GlRendererTest::renderer_ = nullptr;
std::string* GlRendererTest::setupError_ = nullptr;

// A backdrop item centred on pixel (120, 90), scaled `scale` times, drawn
// before every other item.
DrawItem Backdrop(const CameraView& view, const Sprite* sprite, float scale) {
  DrawItem back;
  back.sprite = sprite;
  back.position = gfxtest::AtPixel(view, 120, 90);
  back.scale = {scale, scale, 1};
  back.order = -10;
  return back;
}

// A picture with colour everywhere and no two neighbouring texels alike.
std::shared_ptr<Texture> Picture(int w, int h) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      px.insert(px.end(), {uint8_t(x * 7 + y * 3), uint8_t(y * 11 + 40), uint8_t((x ^ y) * 13),
                           uint8_t(x % 5 == 0 ? 90 : 255)});
    }
  }
  auto t = Texture::FromRgba(w, h, std::move(px));
  t->SetFilterMode(Texture::FilterMode::Point);
  return t;
}

// A w x h mask: opaque where `inside(x, y)`, clear elsewhere.
template <typename F>
std::shared_ptr<Texture> Mask(int w, int h, F inside) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.insert(px.end(), {0, 0, 0, uint8_t(inside(x, y) ? 255 : 0)});
  }
  auto t = Texture::FromRgba(w, h, std::move(px));
  t->SetFilterMode(Texture::FilterMode::Point);
  return t;
}

// One piece: a 32 x 32 body with a hollow on its right side and a 32 x 10
// tab on top, each drawn with the piece shader, as the board cuts them.
struct Piece {
  std::shared_ptr<Sprite> body, bodyMask, tab, tabMask;
  std::shared_ptr<Material> bodyMaterial, tabMaterial;

  explicit Piece(int seed) {
    auto picture = Picture(32 + seed, 32);
    auto block = Texture::FromRgba(32, 32, picture->GetPixels32(seed, 0, 32, 32));
    block->SetFilterMode(Texture::FilterMode::Point);
    auto hollow = Mask(32, 32, [](int x, int y) {
      const int dx = x - 31, dy = y - 16;
      return dx * dx + dy * dy > 36;  // a round hollow cut into the right edge
    });
    body = gfxtest::WholeSprite(block);
    bodyMaterial = gfxtest::PieceMaterial(block, hollow);
    auto strip = Texture::FromRgba(32, 10, picture->GetPixels32(seed, 22, 32, 10));
    strip->SetFilterMode(Texture::FilterMode::Point);
    auto knob = Mask(32, 10, [](int x, int y) {
      const int dx = x - 16, dy = y - 4;
      return dx * dx + dy * dy <= 30 || (std::abs(x - 16) <= 3 && y < 4);
    });
    tab = gfxtest::WholeSprite(strip, {0.5f, 0.0f});
    tabMaterial = gfxtest::PieceMaterial(strip, knob);
  }

  // The body and its top tab at world position p turned by `degrees`.
  void AddTo(std::vector<DrawItem>& items, Vec3 p, float degrees, int order) const {
    DrawItem b;
    b.sprite = body.get();
    b.material = bodyMaterial.get();
    b.position = p;
    b.rotation = Quat::FromEulerZ(degrees);
    b.order = order;
    b.key = uint64_t(items.size());
    items.push_back(b);
    DrawItem t = b;
    t.sprite = tab.get();
    t.material = tabMaterial.get();
    t.position = p + b.rotation.Rotate(Vec3{0, body->bounds().size().y * 0.5f, 0});
    t.key = uint64_t(items.size());
    items.push_back(t);
  }
};

TEST_F(GlRendererTest, PiecesTabsOverlapsAndScreenItemsMatchTheCpuRenderer) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});

  // A smooth, bilinear-filtered backdrop stretched over most of the frame.
  std::vector<uint8_t> grad;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x)
      grad.insert(grad.end(), {uint8_t(x * 16), uint8_t(y * 20), 128, 255});
  }
  auto backdropTexture = Texture::FromRgba(16, 12, grad);
  backdropTexture->SetFilterMode(Texture::FilterMode::Bilinear);
  auto backdrop = gfxtest::WholeSprite(backdropTexture);

  std::vector<Piece> pieces;
  for (int i = 0; i < 5; ++i) pieces.emplace_back(i * 3);

  std::vector<DrawItem> world;
  // The backdrop: 200 x 150 pixels, texels 12.5 pixels wide.
  world.push_back(Backdrop(view, backdrop.get(), 12.5f));

  const float turns[] = {0, 90, 180, 270, 90};
  const float spots[][2] = {{40, 40}, {64, 48}, {120, 100}, {136, 112}, {190, 60}};
  const int orders[] = {3, 1, 2, 4, 0};  // overlapping pairs in both orders
  for (int i = 0; i < 5; ++i) {
    pieces[size_t(i)].AddTo(world, gfxtest::AtPixel(view, spots[i][0], spots[i][1]), turns[i],
                            orders[i]);
  }
  // A tinted, half-transparent sprite over two pieces.
  auto glassTexture = gfxtest::Solid(8, 8, {255, 255, 255, 160});
  auto glass = gfxtest::WholeSprite(glassTexture);
  auto tint = Material::Create(Shader::Sprite());
  tint->SetColor({0.3f, 0.8f, 1.0f, 0.9f});
  DrawItem g;
  g.sprite = glass.get();
  g.material = tint.get();
  g.position = gfxtest::AtPixel(view, 128, 104);
  g.scale = {4, 3, 1};
  g.order = 5;
  world.push_back(g);

  // Screen items: a clipped solid panel and a textured, translucent glyph.
  std::vector<ScreenItem> screen;
  ScreenItem panel;
  panel.x0 = 150, panel.y0 = 10, panel.x1 = 235, panel.y1 = 50;
  panel.color = {0.9f, 0.2f, 0.2f, 0.75f};
  panel.clip = true;
  panel.cx0 = 160, panel.cy0 = 0, panel.cx1 = 220, panel.cy1 = 40;
  screen.push_back(panel);
  auto glyphTexture = Mask(8, 8, [](int x, int y) { return (x + y) % 3 != 0; });
  ScreenItem glyph;
  glyph.texture = glyphTexture.get();
  glyph.u0 = 0, glyph.v0 = 0, glyph.u1 = 1, glyph.v1 = 1;
  glyph.x0 = 10, glyph.y0 = 140, glyph.x1 = 42, glyph.y1 = 172;
  glyph.color = {1, 1, 0.5f, 1};
  screen.push_back(glyph);

  ExpectSameFrame(world, screen, view, kWidth * kHeight / 2);
}

// Zoomed in, the pieces' outlines are smooth (partly covered pixels along
// them) as in the CPU renderer, pieces turned and placed off the pixel grid;
// a tab over its hollow (inverse masks) lets no background through.
TEST_F(GlRendererTest, ZoomedPieceOutlinesAreSmoothAsInTheCpuRenderer) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.0f, 0.9f, 0.12f, 1});
  std::vector<Piece> pieces;
  for (int i = 0; i < 2; ++i) pieces.emplace_back(i * 5);
  std::vector<DrawItem> world;
  pieces[0].AddTo(world, gfxtest::AtPixel(view, 60.3f, 70.6f), 0, 1);
  pieces[1].AddTo(world, gfxtest::AtPixel(view, 150.45f, 95.2f), 25, 2);
  for (DrawItem& item : world) {
    item.scale = {3, 3, 1};  // a texel is 3 x 3 pixels
    item.position = item.position * 3.0f;
  }
  auto red = gfxtest::Solid(8, 8, {255, 0, 0, 255}), blue = gfxtest::Solid(8, 8, {0, 0, 255, 255});
  auto tab = gfxtest::PieceMaterial(red, gfxtest::DiscMask(8, 3.2f));
  auto hollow = gfxtest::PieceMaterial(blue, gfxtest::DiscMask(8, 3.2f, true));
  auto sprite = gfxtest::WholeSprite(red);
  DrawItem pair;
  pair.sprite = sprite.get();
  pair.material = hollow.get();
  pair.position = gfxtest::AtPixel(view, 200.3f, 40.2f);
  pair.rotation = Quat::FromEulerZ(20);
  pair.scale = {6, 6, 1};
  pair.order = 3;
  world.push_back(pair);
  pair.material = tab.get();
  pair.order = 4;
  world.push_back(pair);
  DrawItem loose = pair;  // a red tab alone on the green
  loose.position = gfxtest::AtPixel(view, 100.2f, 150.7f);
  world.push_back(loose);

  ExpectSameFrame(world, {}, view, 2000);
  std::vector<DrawItem> copy = world;
  renderer_->Render(view, copy, {});
  std::vector<uint8_t> frame;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadPixels(frame, w, h));
  context_->Swap();
  int partial = 0, leaks = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba p = gfxtest::PixelAt(frame, w, x, y);
      // Between the lone red tab and the background.
      const float lx = float(x) + 0.5f - 100.2f, ly = float(y) + 0.5f - 150.7f;
      if (lx * lx + ly * ly <= 24.0f * 24.0f) partial += p[0] > 8 && p[0] < 247;
      const float dx = float(x) + 0.5f - 200.3f, dy = float(y) + 0.5f - 40.2f;
      if (dx * dx + dy * dy <= 18.0f * 18.0f) leaks += p[1] != 0;
    }
  }
  EXPECT_GE(partial, 40) << "outline pixels partly covered";
  EXPECT_EQ(leaks, 0) << "background through a tab over its hollow";
}

// A piece shade (a soft mask blended between texels, tinted black and half
// clear) over pieces and the background, magnified, shrunk and turned, as in
// the CPU renderer; magnified it shows no texel steps: along a row through
// its soft edge, no two neighbouring pixels differ by more than a smooth
// fall allows.
TEST_F(GlRendererTest, PieceShadesMatchTheCpuRendererAndAreSmooth) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.7f, 0.75f, 0.8f, 1});
  std::vector<Piece> pieces;
  for (int i = 0; i < 3; ++i) pieces.emplace_back(i * 4);
  // A 12 x 12 soft disc, point-filtered as the atlas pages are.
  std::vector<Rgba> texels;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const float d = std::hypot(float(x) + 0.5f - 6.0f, float(y) + 0.5f - 6.0f);
      texels.push_back({0, 0, 0, uint8_t(std::clamp((5.5f - d) / 3.0f, 0.0f, 1.0f) * 255.0f)});
    }
  auto soft = gfxtest::Pattern(12, 12, texels);
  auto black = gfxtest::Solid(12, 12, {0, 0, 0, 0});
  auto shade = Material::Create(Shader::PieceShade());
  shade->SetTexture(Shader::kMainTex, black);
  shade->SetTexture(Shader::kAlpha, soft);
  auto sprite = gfxtest::WholeSprite(black);
  std::vector<DrawItem> world;
  pieces[0].AddTo(world, gfxtest::AtPixel(view, 50.3f, 60.6f), 0, 2);
  pieces[1].AddTo(world, gfxtest::AtPixel(view, 160.45f, 95.2f), 25, 4);
  struct Spot {
    float x, y, scale, degrees;
    int order;
  };
  // Magnified 6 and 4.3 times, turned, over pieces and the background; shrunk.
  for (const Spot& s : {Spot{70.2f, 70.7f, 6, 0, 3}, Spot{150.6f, 110.3f, 4.3f, 33, 5},
                        Spot{200.1f, 40.4f, 0.7f, 10, 6}}) {
    DrawItem d;
    d.sprite = sprite.get();
    d.material = shade.get();
    d.color = {0, 0, 0, 0.55f};
    d.position = gfxtest::AtPixel(view, s.x, s.y);
    d.rotation = Quat::FromEulerZ(s.degrees);
    d.scale = {s.scale, s.scale, 1};
    d.order = s.order;
    world.push_back(d);
  }
  pieces[2].AddTo(world, gfxtest::AtPixel(view, 150.6f, 110.3f), 33, 7);  // on a shade
  ExpectSameFrame(world, {}, view, 4000);

  std::vector<DrawItem> copy = world;
  renderer_->Render(view, copy, {});
  std::vector<uint8_t> frame;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadPixels(frame, w, h));
  context_->Swap();
  // The row through the first shade's middle, right of the first piece:
  // 36 pixels across, from the background's grey to the shade's darkest.
  int steepest = 0, darkest = 255;
  const int row = 70;
  for (int x = 90; x < 110; ++x) {
    const int a = gfxtest::PixelAt(frame, w, x, row)[0], b = gfxtest::PixelAt(frame, w, x + 1, row)[0];
    steepest = std::max(steepest, std::abs(a - b));
    darkest = std::min(darkest, a);
  }
  EXPECT_LT(darkest, 150) << "the shade darkens the background";
  EXPECT_LE(steepest, 10) << "a texel step in the magnified shade";
}

// A held frame sends the new textures in bands of rows, a budget a call; the
// draw then uploads nothing and shows what the CPU renderer shows, also for
// a texture applied anew between two of its bands (it starts again).
TEST_F(GlRendererTest, TexturesSentInPartsAheadOfTheDrawShowTheSamePixels) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  auto backdropTexture = Picture(120, 90);
  auto backdrop = gfxtest::WholeSprite(backdropTexture);
  std::vector<DrawItem> world;
  world.push_back(Backdrop(view, backdrop.get(), 2));
  std::vector<Piece> pieces;
  for (int i = 0; i < 3; ++i) pieces.emplace_back(i * 5 + 2);
  for (int i = 0; i < 3; ++i)
    pieces[size_t(i)].AddTo(world, gfxtest::AtPixel(view, 50.0f + 60 * i, 70), 90.0f * i, i);
  auto glyphTexture = Mask(8, 8, [](int x, int y) { return (x * y) % 4 != 1; });
  ScreenItem glyph;
  glyph.texture = glyphTexture.get();
  glyph.x0 = 10, glyph.y0 = 140, glyph.x1 = 42, glyph.y1 = 172;
  std::vector<ScreenItem> screen{glyph};

  // 120 x 90 x 4 bytes in bands of 10 rows (4800 bytes): 9 calls for the
  // backdrop alone, a new image of it after the second.
  const uint64_t budget = 120 * 4 * 10;
  int calls = 0;
  while (!renderer_->Prepare(view, world, screen, budget)) {
    ASSERT_LT(++calls, 200) << "never ready";
    if (calls == 2) {
      std::vector<uint8_t> px = backdropTexture->GetPixels32();
      for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(255 - px[i]);
      backdropTexture->SetPixels32(px);
      backdropTexture->Apply();
    }
  }
  EXPECT_GE(calls, 9 + 2) << "sent in parts";
  EXPECT_TRUE(renderer_->Prepare(view, world, screen, budget)) << "nothing left";
  ExpectSameFrame(world, screen, view);
  EXPECT_EQ(renderer_->stats().uploads, 0) << "the draw found every texture sent";
}

TEST_F(GlRendererTest, ReuploadsAfterApplyAndFreesDestroyedTextures) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight);
  Piece piece(1);
  std::vector<DrawItem> world;
  piece.AddTo(world, gfxtest::AtPixel(view, 120, 90), 90, 0);
  ExpectSameFrame(world, {}, view);
  const uint64_t uploads = renderer_->uploadCount();

  // Unapplied writes stay off screen on both renderers; Apply brings them.
  auto mask = piece.bodyMaterial->GetTexture(Shader::kAlpha);
  mask->SetPixels32(std::vector<uint8_t>(32 * 32 * 4, 255));
  ExpectSameFrame(world, {}, view);
  EXPECT_EQ(renderer_->uploadCount(), uploads);
  mask->Apply();
  ExpectSameFrame(world, {}, view);
  EXPECT_EQ(renderer_->uploadCount(), uploads + 1);

  // Switching a texture to bilinear filtering changes what GL samples, too.
  piece.body->texture()->SetFilterMode(Texture::FilterMode::Bilinear);
  DrawItem zoomed = world[0];
  zoomed.scale = {2.5f, 2.5f, 1};
  ExpectSameFrame({zoomed}, {}, view);

  const size_t held = renderer_->textureCount();
  piece.tab->texture()->Destroy();
  ExpectSameFrame(world, {}, view);
  EXPECT_LT(renderer_->textureCount(), held);
}

// A texture that asks to give its CPU pixels up once uploaded (the pieces'
// pictures) keeps being drawn from the GL copy, whether it was sent whole
// or in parts ahead of the draw; the CPU renderer never frees them.
TEST_F(GlRendererTest, ATextureThatGivesItsPixelsUpOnceUploadedIsStillDrawn) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  for (const bool inParts : {false, true}) {
    SCOPED_TRACE(inParts ? "sent in parts by Prepare" : "sent whole by the draw");
    Piece piece(3);
    auto backdropTexture = Picture(120, 90);
    auto backdrop = gfxtest::WholeSprite(backdropTexture);
    std::vector<DrawItem> world;
    world.push_back(Backdrop(view, backdrop.get(), 2));
    piece.AddTo(world, gfxtest::AtPixel(view, 100, 80), 90, 1);
    const std::vector<Texture*> pictures{backdropTexture.get(), piece.body->texture().get(),
                                         piece.tab->texture().get()};
    for (Texture* t : pictures) t->ReleasePixelsOnceUploaded();

    CpuRenderer cpu;
    std::vector<DrawItem> cpuWorld = world;
    cpu.Render(view, cpuWorld, {});
    std::vector<uint8_t> ref;
    int rw = 0, rh = 0;
    ASSERT_TRUE(cpu.ReadPixels(ref, rw, rh));
    for (Texture* t : pictures) EXPECT_FALSE(t->pixelsReleased()) << "the CPU renderer keeps them";

    if (inParts)
      while (!renderer_->Prepare(view, world, {}, 120 * 4 * 10)) {
      }
    for (int frame = 0; frame < 2; ++frame) {
      std::vector<DrawItem> glWorld = world;
      renderer_->Render(view, glWorld, {});
      std::vector<uint8_t> gl;
      int w = 0, h = 0;
      ASSERT_TRUE(renderer_->ReadPixels(gl, w, h));
      context_->Swap();
      ASSERT_EQ(gl.size(), ref.size());
      int bad = 0;
      for (size_t i = 0; i < gl.size(); ++i) bad += std::abs(int(gl[i]) - int(ref[i])) > 2;
      EXPECT_EQ(bad, 0) << "frame " << frame;
      for (Texture* t : pictures) {
        EXPECT_TRUE(t->pixelsReleased()) << t->width() << "x" << t->height();
        EXPECT_EQ(t->appliedData(), nullptr);
      }
    }
    EXPECT_FALSE(piece.bodyMaterial->GetTexture(Shader::kAlpha)->pixelsReleased())
        << "a texture that did not ask keeps its pixels";
    EXPECT_EQ(Texture::releasedAlive(), 3);
  }
  EXPECT_EQ(Texture::releasedAlive(), 0) << "the count follows the textures that go";

  // A renderer made afresh (a lost context given back) has nothing to send of them: not drawn, no fault.
  Piece piece(4);
  piece.body->texture()->ReleasePixelsOnceUploaded();
  std::vector<DrawItem> world;
  piece.AddTo(world, gfxtest::AtPixel(view, 120, 90), 0, 0);
  renderer_->Render(view, world, {});
  ASSERT_TRUE(piece.body->texture()->pixelsReleased());
  std::string why;
  auto fresh = GlRenderer::Create(&why);
  ASSERT_TRUE(fresh) << why;
  std::vector<DrawItem> again = world;
  fresh->Render(view, again, {});
  EXPECT_EQ(fresh->uploadCount(), 3u) << "the three that kept their pixels are sent again";
  context_->Swap();
}

// The GL renderer keeps each item's quad from frame to frame while nothing
// about it changes: a change that leaves the draw item itself as it was (the
// material's colour, a texture offset, new pixels, a mask taken away, the
// filter) still reaches the screen.
TEST_F(GlRendererTest, AnUnchangedItemRedrawsWhenItsMaterialOrTexturesChange) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight);
  Piece piece(2);
  std::vector<DrawItem> world;
  piece.AddTo(world, gfxtest::AtPixel(view, 100, 80), 0, 0);
  for (DrawItem& item : world) item.scale = {2, 2, 1};
  ExpectSameFrame(world, {}, view);
  piece.bodyMaterial->SetColor({0.4f, 1.0f, 0.7f, 1.0f});
  ExpectSameFrame(world, {}, view);
  piece.bodyMaterial->SetTextureOffset(Shader::kAlpha, {0.25f, 0.0f});
  ExpectSameFrame(world, {}, view);
  auto picture = piece.body->texture();
  picture->SetPixels32(std::vector<uint8_t>(size_t(32) * 32 * 4, 200));
  picture->Apply();
  ExpectSameFrame(world, {}, view);
  piece.tabMaterial->SetTexture(Shader::kAlpha, nullptr);
  ExpectSameFrame(world, {}, view);
  piece.tab->texture()->SetFilterMode(Texture::FilterMode::Bilinear);
  ExpectSameFrame(world, {}, view);
}

// The kept layer through a drag and every kind of change: each frame is
// drawn by a renderer that keeps the still part of the world in a texture
// and by one that draws everything straight, and the two must give the same
// bytes (and match the CPU renderer). A change the layer missed would show
// the old picture of the items under it.
TEST_F(GlRendererTest, TheKeptLayerDrawsWhatDrawingEverythingDraws) {
  std::string why;
  std::unique_ptr<GlRenderer> straight = GlRenderer::Create(&why);
  ASSERT_TRUE(straight) << why;
  straight->SetLayerMinQuads(0);
  renderer_->SetLayerMinQuads(1);
  struct Restore {
    ~Restore() { GlRendererTest::renderer_->SetLayerMinQuads(64); }
  } restore;

  CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  auto backdropTexture = Picture(20, 15);
  auto backdrop = gfxtest::WholeSprite(backdropTexture);
  std::vector<Piece> pieces;
  for (int i = 0; i < 5; ++i) pieces.emplace_back(i * 3);
  // Draw order: backdrop, piece 4, 1, 2, 0, 3 (body, then tab), glass.
  std::vector<DrawItem> world;
  DrawItem back = Backdrop(view, backdrop.get(), 10);
  back.key = 100;
  world.push_back(back);
  const float spots[][2] = {{40, 40}, {64, 48}, {120, 100}, {136, 112}, {190, 60}};
  const int orders[] = {3, 1, 2, 4, 0};
  for (int i = 0; i < 5; ++i)
    pieces[size_t(i)].AddTo(world, gfxtest::AtPixel(view, spots[i][0], spots[i][1]), 30.0f * float(i),
                            orders[i]);
  auto glassTexture = gfxtest::Solid(8, 8, {255, 255, 255, 160});
  auto glass = gfxtest::WholeSprite(glassTexture);
  DrawItem g;
  g.sprite = glass.get();
  g.color = {0.3f, 0.8f, 1.0f, 0.9f};
  g.position = gfxtest::AtPixel(view, 128, 104);
  g.scale = {4, 3, 1};
  g.order = 5;
  g.key = 101;
  world.push_back(g);
  // Piece i's body and tab are items 1 + 2i and 2 + 2i.
  auto move = [&](int piece, float dx, float dy) {
    for (size_t k : {size_t(1 + 2 * piece), size_t(2 + 2 * piece)})
      world[k].position = world[k].position + Vec3{dx / 100, dy / 100, 0};
  };
  const size_t all = world.size();

  using Layer = RenderStats::Layer;
  struct Step {
    const char* name;
    std::function<void()> change;
    int frames;      // drawn after the change; the last one is checked
    Layer layer;     // what the layer did on the last frame
    int keptQuads;   // -1: not checked
    // The world's quads are kept in world units: a pan or a zoom sends none.
    bool sendsNoQuads = false;
  };
  const Step steps[] = {
      {"first frame", [] {}, 1, Layer::None, 0},
      {"still: the layer is drawn", [] {}, 1, Layer::Rebuilt, 0},
      {"still: the layer is shown", [] {}, 1, Layer::Kept, int(all)},
      {"piece 1 picked up (raised to the top)",
       [&] { world[3].order = world[4].order = 10; }, 1, Layer::Rebuilt, 0},
      {"piece 1 dragged: the pieces it left join the layer", [&] { move(1, 7, 5); }, 1,
       Layer::Extended, 3},
      {"piece 1 dragged on", [&] { move(1, 6, -4); }, 1, Layer::Kept, int(all) - 2},
      {"drag paused", [] {}, 1, Layer::Kept, int(all) - 2},
      {"dragged after the pause", [&] { move(1, -3, 8); }, 1, Layer::Kept, int(all) - 2},
      {"dropped and still for 30 frames", [] {}, 30, Layer::Extended, int(all) - 2},
      {"still with the piece in the layer", [] {}, 1, Layer::Kept, int(all)},
      {"a material's colour under the top",
       [&] { pieces[2].bodyMaterial->SetColor({1.0f, 0.5f, 0.3f, 1.0f}); }, 1, Layer::Rebuilt, 0},
      {"still: the items it left join", [] {}, 1, Layer::Extended, 3},
      {"still: all in the layer again", [] {}, 1, Layer::Kept, int(all)},
      {"an item's alpha under the top", [&] { world[9].color = {1, 1, 1, 0.5f}; }, 1,
       Layer::Rebuilt, 0},
      {"new pixels of the bottom item's texture",
       [&] {
         backdropTexture->SetPixels32(std::vector<uint8_t>(size_t(20) * 15 * 4, 90));
         backdropTexture->Apply();
       },
       1, Layer::None, 0},
      {"still: the item that changed its alpha is kept out", [] {}, 1, Layer::Rebuilt, 0},
      {"camera moved", [&] { view.position.x += 0.037f; }, 1, Layer::None, 0, true},
      {"camera moved on", [&] { view.position.y -= 0.051f; }, 1, Layer::None, 0, true},
      {"zoomed in", [&] { view.size *= 0.8f; }, 1, Layer::None, 0, true},
      {"still after the camera moved", [] {}, 1, Layer::Rebuilt, 0},
      {"background changed", [&] { view.background = {0.3f, 0.2f, 0.1f, 1}; }, 1, Layer::Rebuilt,
       0},
      {"smaller frame", [&] { view.width = 200, view.height = 150; }, 1, Layer::None, 0},
      {"still after the resize", [] {}, 1, Layer::Rebuilt, 0},
      {"full size again", [&] { view.width = kWidth, view.height = kHeight; }, 1, Layer::None, 0},
      {"still at full size", [] {}, 1, Layer::Rebuilt, 0},
      // Held through the pans, the item whose alpha changed has stood still
      // long enough to join; the layer then holds every item.
      {"still for 30 frames: it joins", [] {}, 30, Layer::Kept, int(all)},
      {"a texture under the top destroyed", [&] { pieces[3].tab->texture()->Destroy(); }, 1,
       Layer::Rebuilt, 0},
      {"still: the item without a texture stays out", [] {}, 1, Layer::Kept, 8},
      {"the bottom item removed", [&] { world.erase(world.begin()); }, 1, Layer::None, 0},
      {"still after the removal", [] {}, 1, Layer::Rebuilt, 0},
      {"still again", [] {}, 1, Layer::Kept, -1},
  };
  CpuRenderer cpu;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (int f = 0; f < step.frames; ++f) {
      std::vector<DrawItem> copy = world;
      renderer_->Render(view, copy, {});
    }
    const RenderStats kept = renderer_->stats();
    std::vector<uint8_t> layered, plain, ref;
    int w = 0, h = 0, pw = 0, ph = 0, rw = 0, rh = 0;
    ASSERT_TRUE(renderer_->ReadPixels(layered, w, h));
    context_->Swap();
    std::vector<DrawItem> copy = world;
    straight->Render(view, copy, {});
    ASSERT_TRUE(straight->ReadPixels(plain, pw, ph));
    context_->Swap();
    copy = world;
    cpu.Render(view, copy, {});
    ASSERT_TRUE(cpu.ReadPixels(ref, rw, rh));
    ASSERT_EQ(w, pw);
    ASSERT_EQ(h, ph);
    ASSERT_EQ(w, rw);
    EXPECT_EQ(straight->stats().layer, Layer::None);
    EXPECT_EQ(kept.layer, step.layer) << "layer " << LayerName(kept.layer);
    if (step.keptQuads >= 0) {
      EXPECT_EQ(kept.keptQuads, step.keptQuads);
    }
    EXPECT_EQ(kept.quads, straight->stats().quads);
    if (step.sendsNoQuads) {
      EXPECT_EQ(kept.uploadBytes, 0u);
    }
    if (kept.layer == Layer::Kept) {
      // The copy and the items above the layer, a call for each texture.
      EXPECT_LE(kept.drawCalls, 1 + (kept.quads - kept.keptQuads));
    }
    int differing = 0, worst = 0;
    // A piece's smooth outline is a continuous opacity: the layer's texture
    // and the screen may round one of its bytes apart, never by more than 1.
    // An item the layer missed shows a far larger difference.
    for (size_t i = 0; i < layered.size(); ++i)
      differing += std::abs(int(layered[i]) - int(plain[i])) > 1;
    for (size_t i = 0; i < layered.size(); ++i)
      worst = std::max(worst, std::abs(int(layered[i]) - int(ref[i])));
    EXPECT_EQ(differing, 0) << "bytes differing by more than 1 from drawing everything";
    EXPECT_LE(worst, 2) << "against the CPU renderer";
  }
}

// A world that is partly the sprite renderers' kept list (read by its log)
// draws what its flattened list draws, frame after frame of random changes:
// pieces dragged, raised, hidden, shown, recoloured, put under, made and
// deleted, beside the frame's own items before and after the list, with
// still frames between so that the kept layer is used; and after the list's
// places were laid out anew.
TEST_F(GlRendererTest, AKeptListDrawsWhatItsFlattenedListDraws) {
  std::string why;
  std::unique_ptr<GlRenderer> straight = GlRenderer::Create(&why);
  ASSERT_TRUE(straight) << why;
  straight->SetLayerMinQuads(0);
  renderer_->SetLayerMinQuads(1);
  struct Restore {
    ~Restore() { GlRendererTest::renderer_->SetLayerMinQuads(64); }
  } restore;

  Engine engine;
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  std::vector<Piece> kinds;
  for (int i = 0; i < 4; ++i) kinds.emplace_back(i * 5);
  RandomGenerator random(11);
  struct Made {
    SceneObject* go;
    SpriteRenderer* body;
    SpriteRenderer* tab;
  };
  std::vector<Made> pieces;
  auto make = [&] {
    const Piece& kind = kinds[size_t(random.Range(0, 4))];
    SceneObject* go = engine.CreateObject("Piece");
    go->transform().SetPosition(
        gfxtest::AtPixel(view, random.Range(10.0f, 230.0f), random.Range(10.0f, 170.0f)));
    go->transform().RotateZ(random.Range(0.0f, 360.0f));
    auto* body = go->AddComponent<SpriteRenderer>();
    body->SetSprite(kind.body);
    body->SetMaterial(kind.bodyMaterial);
    body->SetSortingOrder(random.Range(0, 5));
    SceneObject* tabObject = engine.activeScene().CreateObject("Tab", go);
    tabObject->transform().SetLocalPosition({0, kind.body->bounds().size().y * 0.5f, 0});
    auto* tab = tabObject->AddComponent<SpriteRenderer>();
    tab->SetSprite(kind.tab);
    tab->SetMaterial(kind.tabMaterial);
    tab->SetSortingOrder(body->sortingOrder());
    pieces.push_back({go, body, tab});
  };
  for (int i = 0; i < 30; ++i) make();
  // The frame's own items: a backdrop before the list, a glass after it.
  auto backdropTexture = Picture(20, 15);
  auto backdrop = gfxtest::WholeSprite(backdropTexture);
  auto glassTexture = gfxtest::Solid(8, 8, {255, 255, 255, 160});
  auto glass = gfxtest::WholeSprite(glassTexture);
  std::vector<DrawItem> own(2);
  own[0].sprite = backdrop.get();
  own[0].position = gfxtest::AtPixel(view, 120, 90);
  own[0].scale = {10, 10, 1};
  own[0].order = -10;
  own[1].sprite = glass.get();
  own[1].color = {0.3f, 0.8f, 1.0f, 0.6f};
  own[1].position = gfxtest::AtPixel(view, 128, 104);
  own[1].scale = {4, 3, 1};
  own[1].order = 3;

  int dragged = 0, top = 10, keptFrames = 0;
  CpuRenderer cpu;
  std::vector<DrawItem> flat;
  for (int frame = 0; frame < 90; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Made& p = pieces[size_t(random.Range(0, int(pieces.size())))];
    switch (frame % 30 < 20 ? random.Range(0, 9) : 8) {  // the last third of each 30 still
      case 0:  // picked up: raised to the top, then dragged
        dragged = int(&p - pieces.data());
        p.body->SetSortingOrder(++top);
        p.tab->SetSortingOrder(top);
        break;
      case 1:
      case 2: {
        Transform& t = pieces[size_t(dragged)].go->transform();
        t.SetPosition(t.position() + Vec3{random.Range(-0.05f, 0.05f), random.Range(-0.05f, 0.05f), 0});
        break;
      }
      case 3: p.go->SetActive(!p.go->activeSelf()); break;
      case 4: p.body->SetColor({1, random.Range(0.3f, 1.0f), 0.5f, random.Range(0.5f, 1.0f)}); break;
      case 5: p.body->SetUnderlay(!p.body->underlay()); break;
      case 6:
        if (pieces.size() > 20 && &p != &pieces[size_t(dragged)]) {
          Destroy(p.go);
          pieces.erase(pieces.begin() + (&p - pieces.data()));
          if (size_t(dragged) >= pieces.size()) dragged = 0;
        }
        break;
      case 7: make(); break;
      default: break;
    }
    uint64_t layoutBefore = 0;
    if (frame == 45) {
      // Many renderers made and deleted: the list's places are laid out anew.
      layoutBefore = SpriteRenderer::Collect().layout;
      std::vector<SceneObject*> many;
      for (int i = 0; i < 2100; ++i) {
        many.push_back(engine.CreateObject("Passing"));
        many.back()->AddComponent<SpriteRenderer>()->SetSprite(kinds[0].body);
      }
      SpriteRenderer::Collect();
      for (SceneObject* o : many) Destroy(o);
    }
    engine.Step(1.0 / 60);
    const KeptDrawList& kept = SpriteRenderer::Collect();
    if (frame == 45) {
      EXPECT_NE(kept.layout, layoutBefore) << "the places closed their gaps";
    }
    const FrameWorld world{&own, &kept, 1};
    renderer_->RenderKept(view, world, {});
    const RenderStats stats = renderer_->stats();
    keptFrames += stats.layer == RenderStats::Layer::Kept;
    std::vector<uint8_t> layered, plain, ref;
    int w = 0, h = 0, pw = 0, ph = 0, rw = 0, rh = 0;
    ASSERT_TRUE(renderer_->ReadPixels(layered, w, h));
    context_->Swap();
    flat.clear();
    world.Flatten(flat);
    std::vector<DrawItem> copy = flat;
    straight->Render(view, copy, {});
    ASSERT_TRUE(straight->ReadPixels(plain, pw, ph));
    context_->Swap();
    copy = flat;
    cpu.Render(view, copy, {});
    ASSERT_TRUE(cpu.ReadPixels(ref, rw, rh));
    ASSERT_EQ(layered.size(), plain.size());
    ASSERT_EQ(layered.size(), ref.size());
    EXPECT_EQ(stats.quads, straight->stats().quads);
    int differing = 0, worst = 0;
    for (size_t i = 0; i < layered.size(); ++i) {
      differing += std::abs(int(layered[i]) - int(plain[i])) > 1;
      worst = std::max(worst, std::abs(int(layered[i]) - int(ref[i])));
    }
    ASSERT_EQ(differing, 0) << "bytes differing by more than 1 from drawing the flattened list";
    ASSERT_LE(worst, 2) << "against the CPU renderer";
  }
  EXPECT_GT(keptFrames, 10) << "the still frames show the kept layer";
}

// A kept list worked out in parts ahead of its first draw (a board held
// undrawn while it loads) draws what a renderer that works it all out in the
// draw draws, with every kind of change made between the parts and after the
// last one: each is drawn as it is, in the same order. A board whose list
// was laid out anew after the parts, and a second preparation after a draw,
// draw as well. (The GL renderer against the CPU one: the tests above.)
TEST_F(GlRendererTest, AKeptListPreparedInPartsDrawsWhatADrawOfItAllDraws) {
  Engine engine;
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  std::vector<Piece> kinds;
  for (int i = 0; i < 3; ++i) kinds.emplace_back(i * 7);
  struct Made {
    SceneObject* go;
    SpriteRenderer* body;
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<Made>&, int part)> change;  // after each part
  };
  auto at = [&](int i) {
    return gfxtest::AtPixel(view, 14.0f + float(i % 10) * 23.0f, 14.0f + float(i / 10) * 30.0f);
  };
  const Case cases[] = {
      {"nothing changed", [](std::vector<Made>&, int) {}},
      {"a piece moved after each part",
       [&](std::vector<Made>& p, int part) {
         p[size_t(part) % p.size()].go->transform().SetPosition(at(part * 3 + 1) + Vec3{0.3f, 0.2f, 0});
       }},
      {"a piece raised above the others after the first part",
       [](std::vector<Made>& p, int part) {
         if (part == 0) p[2].body->SetSortingOrder(9);
       }},
      {"a piece hidden and another deleted between parts",
       [](std::vector<Made>& p, int part) {
         if (part == 1) p[30].go->SetActive(false);
         if (part == 2) {
           Destroy(p.back().go);
           p.pop_back();
         }
       }},
      {"a sprite and a colour changed after the last part",
       [&](std::vector<Made>& p, int part) {
         if (part < 5) return;
         p[4].body->SetSprite(kinds[2].body);
         p[5].body->SetColor({1, 0.4f, 0.5f, 0.7f});
         kinds[1].bodyMaterial->SetColor({0.5f, 1, 0.6f, 1});
       }},
      {"many made after a part: the list laid out anew",
       [&](std::vector<Made>& p, int part) {
         if (part % 10 != 1) return;  // in both rounds
         for (int i = 0; i < 40; ++i) {
           SceneObject* go = engine.CreateObject("More");
           go->transform().SetPosition(at(i) + Vec3{0.5f, 0.5f, 0});
           auto* body = go->AddComponent<SpriteRenderer>();
           body->SetSprite(kinds[0].body);
           body->SetMaterial(kinds[0].bodyMaterial);
           p.push_back({go, body});
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    std::unique_ptr<GlRenderer> parted = GlRenderer::Create(&why);
    std::unique_ptr<GlRenderer> whole = GlRenderer::Create(&why);
    ASSERT_TRUE(parted && whole) << why;
    std::vector<Made> pieces;
    for (int i = 0; i < 50; ++i) {
      const Piece& kind = kinds[size_t(i % 3)];
      SceneObject* go = engine.CreateObject("Piece");
      go->transform().SetPosition(at(i));
      go->transform().RotateZ(float(i * 37 % 360));
      auto* body = go->AddComponent<SpriteRenderer>();
      body->SetSprite(kind.body);
      body->SetMaterial(kind.bodyMaterial);
      body->SetSortingOrder(i % 4);
      pieces.push_back({go, body});
    }
    const std::vector<DrawItem> none;
    auto draw = [&](GlRenderer& r, std::vector<uint8_t>& pixels) {
      const KeptDrawList& kept = SpriteRenderer::Collect();
      r.RenderKept(view, FrameWorld{&none, &kept, 0}, {});
      int w = 0, h = 0;
      ASSERT_TRUE(r.ReadPixels(pixels, w, h));
      context_->Swap();
    };
    // Two rounds: the first board, then the same renderers after a draw.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      int parts = 0;
      for (bool ready = false; !ready; ++parts) {
        engine.Step(1.0 / 60);
        const KeptDrawList& kept = SpriteRenderer::Collect();
        ready = parted->PrepareWorld(FrameWorld{&none, &kept, 0}, 13);
        c.change(pieces, parts + round * 10);
        ASSERT_LT(parts, 100) << "the parts come to an end";
      }
      EXPECT_GT(parts, 3) << "the list took several parts";
      engine.Step(1.0 / 60);
      std::vector<uint8_t> a, b;
      draw(*parted, a);
      draw(*whole, b);
      ASSERT_EQ(a.size(), b.size());
      EXPECT_EQ(parted->stats().quads, whole->stats().quads);
      std::vector<DrawItem> flat;
      SpriteRenderer::Collect().AppendDrawn(flat);
      EXPECT_EQ(size_t(parted->stats().quads), flat.size());
      int differing = 0;
      for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
      EXPECT_EQ(differing, 0) << "bytes differing from a draw of it all";
      for (const Made& p : pieces) p.go->transform().SetPosition(p.go->transform().position() + Vec3{0.7f, 0.4f, 0});
    }
    for (const Made& p : pieces) Destroy(p.go);
    engine.Step(1.0 / 60);
  }
}

// A screen item that paints the whole frame opaque (the loading screen) hides
// the world and the screen items before it: they are not drawn, the pixels
// are the CPU renderer's, and a world that changed while hidden (the kept
// layer in use) shows as it is once the cover goes.
TEST_F(GlRendererTest, AnOpaqueScreenOverEverythingHidesWhatIsUnderIt) {
  renderer_->SetLayerMinQuads(1);
  struct Restore {
    ~Restore() { GlRendererTest::renderer_->SetLayerMinQuads(64); }
  } restore;
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  std::vector<Piece> pieces;
  for (int i = 0; i < 3; ++i) pieces.emplace_back(i * 5);
  std::vector<DrawItem> world;
  for (int i = 0; i < 3; ++i)
    pieces[size_t(i)].AddTo(world, gfxtest::AtPixel(view, 50.0f + 60.0f * float(i), 80), 20.0f * float(i), i);
  auto panelTexture = Picture(16, 16);
  auto badgeTexture = Picture(9, 7);
  auto item = [](const Texture* t, float x0, float y0, float x1, float y1, Color c) {
    ScreenItem s;
    s.texture = t;
    s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
    s.color = c;
    return s;
  };
  const ScreenItem panel = item(panelTexture.get(), 20, 20, 200, 150, {1, 1, 1, 1});
  const ScreenItem badge = item(badgeTexture.get(), 100.3f, 70.2f, 140.6f, 101.9f, {1, 1, 1, 1});
  const ScreenItem bar = item(nullptr, 30, 10, 90, 22, {0.9f, 0.6f, 0.2f, 0.8f});
  auto cover = [&](Color c, float inset) {
    return item(nullptr, -inset, -0.5f, float(kWidth) + 0.5f, float(kHeight), c);
  };

  struct Case {
    const char* name;
    std::vector<ScreenItem> screen;
    int quads, drawCalls;
  };
  const Case cases[] = {
      {"under an opaque cover only what is above it is drawn",
       {panel, cover({0.08f, 0.1f, 0.15f, 1}, 0.5f), badge, bar}, 3, 1},
      {"a cover that is not quite opaque hides nothing",
       {panel, cover({0.08f, 0.1f, 0.15f, 0.99f}, 0.5f), badge}, 6 + 3, -1},
      {"a cover a pixel short of the edge hides nothing",
       {panel, cover({0.08f, 0.1f, 0.15f, 1}, -1), badge}, 6 + 3, -1},
      {"the last of two covers is the one drawn",
       {cover({1, 0, 0, 1}, 0.5f), panel, cover({0, 1, 0, 1}, 0.5f), bar}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameFrame(world, c.screen, view, 0);
    EXPECT_EQ(renderer_->stats().quads, c.quads);
    if (c.drawCalls >= 0) {
      EXPECT_EQ(renderer_->stats().drawCalls, c.drawCalls);
    }
  }

  // The kept layer in use, then a piece moved while the cover hides it: once
  // the cover goes the piece shows where it went.
  for (int f = 0; f < 3; ++f) ExpectSameFrame(world, {}, view);
  EXPECT_EQ(renderer_->stats().layer, RenderStats::Layer::Kept);
  for (size_t k : {size_t(2), size_t(3)})
    world[k].position = world[k].position + Vec3{0.09f, -0.13f, 0};
  ExpectSameFrame(world, {cover({0.2f, 0.2f, 0.2f, 1}, 0.5f)}, view, 0);
  ExpectSameFrame(world, {}, view);
  SCOPED_TRACE("after the cover went");
  ExpectSameFrame(world, {}, view);
}

// While no sprite is made or changed the renderer takes the same address for
// the same, unchanged sprite; one made where a freed one was (the object
// memory hands out freed places first) or one changed in place (a stand-in
// replaced) is still drawn as it is.
TEST_F(GlRendererTest, ASpriteMadeWhereAFreedOneWasOrReplacedIsDrawnAsItIs) {
  renderer_->SetLayerMinQuads(1);
  struct Restore {
    ~Restore() { GlRendererTest::renderer_->SetLayerMinQuads(64); }
  } restore;
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  auto backdrop = gfxtest::WholeSprite(Picture(20, 15));
  auto first = Picture(24, 24), second = Picture(30, 20);
  std::shared_ptr<Sprite> sprite =
      Sprite::Create(first, Rect{0, 0, 24, 24}, {0.5f, 0.5f}, 100.0f);
  std::vector<DrawItem> world(2);
  world[0].sprite = backdrop.get();
  world[0].position = gfxtest::AtPixel(view, 120, 90);
  world[0].scale = {10, 10, 1};
  world[0].key = 1;
  world[1].sprite = sprite.get();
  world[1].position = gfxtest::AtPixel(view, 100.3f, 70.2f);  // off the texel ties
  world[1].scale = {3, 3, 1};
  world[1].order = 1;
  world[1].key = 2;
  for (int f = 0; f < 3; ++f) ExpectSameFrame(world, {}, view);
  EXPECT_EQ(renderer_->stats().layer, RenderStats::Layer::Kept);

  const Sprite* place = sprite.get();
  sprite.reset();
  sprite = Sprite::Create(second, Rect{4, 2, 16, 12}, {0.5f, 0.5f}, 100.0f);
  if (sprite.get() != place) std::printf("The new sprite did not take the freed one's place\n");
  world[1].sprite = sprite.get();
  ExpectSameFrame(world, {}, view);

  // A stand-in's full picture arrives: the same sprite shows another texture.
  for (int f = 0; f < 2; ++f) ExpectSameFrame(world, {}, view);
  EXPECT_EQ(renderer_->stats().layer, RenderStats::Layer::Kept);
  sprite->Replace(first, Rect{2, 3, 18, 14}, 100.0f);
  ExpectSameFrame(world, {}, view);
}

// Screen quads of up to four textures, and solid ones, share a draw call;
// the fifth texture, or a clip rectangle, starts another. Every pixel still
// matches the CPU renderer.
TEST_F(GlRendererTest, ScreenQuadsOfFourTexturesShareADrawCall) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < 5; ++i) textures.push_back(Picture(8 + i, 8));
  std::vector<ScreenItem> screen;
  auto quad = [&](const Texture* t, float x, float y) {
    ScreenItem item;
    item.texture = t;
    item.x0 = x + 0.3f, item.y0 = y + 0.2f, item.x1 = x + 29.6f, item.y1 = y + 23.9f;
    item.color = t ? Color{1, 1, 1, 1} : Color{0.2f, 0.7f, 0.3f, 0.8f};
    screen.push_back(item);
  };
  // Textures 0..3 and solids in one call, texture 4 in the next.
  for (int i = 0; i < 4; ++i) {
    quad(textures[size_t(i)].get(), 10.0f + 40.0f * float(i), 10);
    quad(nullptr, 20.0f + 40.0f * float(i), 20);
    quad(textures[size_t(3 - i)].get(), 10.0f + 40.0f * float(i), 60);
  }
  quad(textures[4].get(), 10, 110);
  quad(textures[0].get(), 50, 110);
  ExpectSameFrame({}, screen, view);
  EXPECT_EQ(renderer_->stats().drawCalls, 2);
  EXPECT_EQ(renderer_->stats().quads, int(screen.size()));
}

// A GL error raised outside the renderer is reported by the frame that reads
// the flag: every frame by default, one frame in three when set so; an
// error already reported is not reported again, a new one is.
TEST_F(GlRendererTest, AGlErrorIsReportedByTheFrameThatChecksForIt) {
  const CameraView view = gfxtest::PixelView(kWidth, kHeight, {0.1f, 0.1f, 0.12f, 1});
  const std::string kReport = "GlRenderer: GL error 1280 while drawing a frame";  // GL_INVALID_ENUM
  struct Restore {
    ~Restore() {
      renderer_->SetErrorCheckInterval(1);
      while (glGetError() != GL_NO_ERROR) {
      }
      Log::SetQuiet(false);
    }
  } restore;
  Log::SetQuiet(true);
  while (glGetError() != GL_NO_ERROR) {
  }
  std::vector<DrawItem> world;
  const std::vector<ScreenItem> screen;
  auto frameAfterAnError = [&] {
    glEnable(0x7fff);  // not a capability: GL_INVALID_ENUM
    renderer_->Render(view, world, screen);
    context_->Swap();
    return Log::Count(kReport);
  };
  Log::Clear();
  EXPECT_EQ(frameAfterAnError(), 1) << "checked every frame";
  renderer_->Render(view, world, screen);  // no error: the next one is new again
  context_->Swap();

  renderer_->SetErrorCheckInterval(3);
  Log::Clear();
  EXPECT_EQ(frameAfterAnError(), 0);
  EXPECT_EQ(frameAfterAnError(), 0);
  EXPECT_EQ(frameAfterAnError(), 1) << "the third frame reads the flag";
  renderer_->Render(view, world, screen);
  renderer_->Render(view, world, screen);
  renderer_->Render(view, world, screen);  // reads GL_NO_ERROR
  EXPECT_EQ(frameAfterAnError(), 1);
  EXPECT_EQ(frameAfterAnError(), 1);
  EXPECT_EQ(frameAfterAnError(), 2) << "an error after a clean check is reported again";
}

}  // namespace
}  // namespace snapfit
