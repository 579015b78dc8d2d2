// A cut board drawn by the GL renderer and by the CPU reference: the same
// pixels within 2 per channel (atlas cells bleeding into each other would
// show here, as the picture's every pixel differs), scattered and laid out
// solved, at 24 and 999 pieces; the board's quads drawn in a few calls, a
// frame in which nothing moved sends no vertices, and while a piece is
// dragged only that piece is drawn over the kept layer of the rest. Needs a display (CI runs
// under xvfb-run) or SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BoardTestScene.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using namespace boardtest;

struct DrawCase {
  const char* name;
  int columns, rows, w, h;
  float ppu;
};

const DrawCase kCases[] = {
    {"Pieces24", 6, 4, 600, 400, 1.0f},
    {"Pieces999", 37, 27, 2048, 1536, 3.0f},
};

// True when an edge of a sprite of `piece` lies within 1/64 texel of a
// pixel centre, or a pixel centre within 1/64 texel of a texel boundary:
// there the two renderers may round the tie to different sides, a
// difference of rasterisation conventions the atlas has no part in.
bool OnATie(const Puzzle_obj* piece, float ppu) {
  std::vector<SpriteRenderer*> renderers = {piece->SR.get(), piece->SrTopOut.get(),
                                            piece->SrBottomOut.get(), piece->SrLeftOut.get(),
                                            piece->SrRightOut.get()};
  for (SpriteRenderer* r : renderers) {
    if (!r || !r->sprite()) continue;
    const Sprite::Bounds b = r->worldBounds();  // one world unit is one pixel
    for (float edge : {b.min.x, b.max.x, b.min.y, b.max.y}) {
      const float t = (edge - 0.5f) * ppu;
      if (std::fabs(t - std::round(t)) < 1.0f / 64) return true;
    }
  }
  return false;
}

class BoardDrawTest : public ::testing::TestWithParam<DrawCase> {
 protected:
  void SetUp() override {
    std::string why;
    context_ = GlContext::Create(kScreen, kScreen, false, &why);
    if (!context_) {
      const char* before = std::getenv("SDL_VIDEODRIVER");
      const std::string saved = before ? before : "";
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      context_ = GlContext::Create(kScreen, kScreen, false, &why);
      before ? setenv("SDL_VIDEODRIVER", saved.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    }
    if (context_) gl_ = GlRenderer::Create(&why);
    // The CPU renderer draws the same pages after it: they keep their pixels.
    if (gl_) gl_->SetFreeUploadedPixels(false);
    if (!gl_) {
      const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
      if (!display) GTEST_SKIP() << "no display and no offscreen GL context: " << why;
      FAIL() << "no GL renderer although a display exists: " << why;
    }
  }
  void TearDown() override {
    gl_.reset();  // needs the context
    context_.reset();
  }

  // Draws the scene's sprites on both renderers and compares every pixel.
  void ExpectSameFrame(const std::string& what) {
    std::vector<DrawItem> world, copy;
    SpriteRenderer::CollectAll(world);
    copy = world;
    const CameraView view = Camera::MainView();
    CpuRenderer cpu;
    cpu.Render(view, world, {});
    gl_->Render(view, copy, {});
    std::vector<uint8_t> a, b;
    int w = 0, h = 0, rw = 0, rh = 0;
    ASSERT_TRUE(gl_->ReadPixels(a, w, h));
    ASSERT_TRUE(cpu.ReadPixels(b, rw, rh));
    context_->Swap();
    ASSERT_EQ(a.size(), b.size());
    int bad = 0, covered = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      int diff = 0;
      for (size_t c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(a[i + c]) - int(b[i + c])));
      if (diff > 2 && ++bad <= 5)
        ADD_FAILURE() << what << ": pixel " << (i / 4) % size_t(w) << ", " << (i / 4) / size_t(w)
                      << " differs by " << diff;
      if (b[i] | b[i + 1] | b[i + 2]) ++covered;
    }
    EXPECT_EQ(bad, 0) << what;
    if (bad && std::getenv("DRAWTEST_PNG")) {
      WritePngFile("/tmp/pm/gl-" + what + ".png", w, h, a.data(), nullptr);
      WritePngFile("/tmp/pm/cpu-" + what + ".png", w, h, b.data(), nullptr);
    }
    EXPECT_GT(covered, kScreen * kScreen / 10) << what << ": too little drawn";
  }

  // Draws a frame of the scene's sprites on the GL renderer only.
  void DrawOnly() {
    std::vector<DrawItem> world;
    SpriteRenderer::CollectAll(world);
    gl_->Render(Camera::MainView(), world, {});
    context_->Swap();
  }

  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlRenderer> gl_;
};

TEST_P(BoardDrawTest, BothRenderersDrawTheBoardAlikeInFewCalls) {
  const DrawCase& k = GetParam();
  BoardScene scene(TickOrder::Forward, 4);
  Puzzle_Field* board = scene.Build(float(k.columns), float(k.rows), k.w, k.h, k.ppu);
  ASSERT_EQ(scene.Count(), size_t(k.columns * k.rows));
  for (size_t i = 0; i < scene.Count(); ++i) {
    Puzzle_obj* p = scene.Piece(i);
    for (int tries = 0; tries < 8 && OnATie(p, k.ppu); ++tries)
      BoardScene::Place(p, p->transform().position() + Vec3{0.09f, 0.07f, 0});
  }
  ExpectSameFrame(std::string(k.name) + " scattered");

  // Every body and tab draws from one pair of atlas pages: one call for up
  // to 16,384 quads.
  const RenderStats first = gl_->stats();
  EXPECT_LE(first.drawCalls, first.quads / 16384 + 1) << k.name;

  // Nothing moved: the world's vertices stay where they are.
  ExpectSameFrame(std::string(k.name) + " again");
  EXPECT_EQ(gl_->stats().uploadBytes, 0u) << k.name;
  EXPECT_EQ(gl_->stats().uploads, 0) << k.name;

  // Laid out solved, every seam between neighbours drawn alike (the layout
  // shifted off the ties above).
  const Vec2 cell = scene.Piece(size_t(0))->Sp->bounds().size();
  for (int r = 0; r < k.rows; ++r)
    for (int c = 0; c < k.columns; ++c)
      BoardScene::Place(scene.Piece(r, c), {float(c - k.columns / 2) * cell.x + 0.23f,
                                            float(k.rows / 2 - r) * cell.y + 0.19f, 0});
  for (size_t i = 0; i < scene.Count(); ++i) ASSERT_FALSE(OnATie(scene.Piece(i), k.ppu)) << i;
  ExpectSameFrame(std::string(k.name) + " solved");

  // One piece moved: only its quads are sent again.
  BoardScene::Place(scene.Piece(size_t(3)), {1.37f, 2.61f, 0});
  ExpectSameFrame(std::string(k.name) + " one moved");
  // Six quads at most (a body, four tabs, the shade), each sent with at most
  // 8 unchanged ones between runs.
  EXPECT_LE(gl_->stats().uploadBytes, 6u * 9 * 4 * 40) << k.name;
  EXPECT_GT(gl_->stats().uploadBytes, 0u) << k.name;

  // Once the board has stood still a while, a dragged piece (raised to the
  // top, moved each frame) is all the GL renderer draws: the rest is copied
  // from its kept layer in one call, and the frame still matches.
  for (int f = 0; f < 30; ++f) DrawOnly();
  Puzzle_obj* dragged = scene.Piece(size_t(7));
  dragged->SetOwnOrder(board->GetMaxSort() + 1);
  Vec3 at = dragged->transform().position();
  for (int f = 0; f < 3; ++f) {
    at = at + Vec3{2.31f, -1.17f, 0};
    BoardScene::Place(dragged, at);
    for (int tries = 0; tries < 8 && OnATie(dragged, k.ppu); ++tries)
      BoardScene::Place(dragged, dragged->transform().position() + Vec3{0.09f, 0.07f, 0});
    ExpectSameFrame(std::string(k.name) + " dragged " + std::to_string(f));
  }
  // Below 64 still quads (the 24 pieces' 57 and their shades) a straight
  // draw is cheaper.
  const RenderStats drag = gl_->stats();
  if (drag.quads - 6 >= 64) {
    EXPECT_EQ(drag.layer, RenderStats::Layer::Kept) << k.name << ": " << LayerName(drag.layer);
    EXPECT_LE(drag.quads - drag.keptQuads, 6) << k.name;  // a body, four tabs, the shade
    EXPECT_LE(drag.drawCalls, 3) << k.name;  // the copy, the piece's body and tabs
  } else {
    EXPECT_EQ(drag.layer, RenderStats::Layer::None) << k.name << ": " << LayerName(drag.layer);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardDrawTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DrawCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace snapfit
