// The pieces' shades as both renderers draw them: a loose piece is set off
// from the table by a darker rim just outside its edge, a joined group shows
// no shade between its pieces (its pixels inside are those drawn without
// shades), and a held piece's shade is larger and falls down and right.
// The GL cases need a display (CI runs under xvfb-run) or SDL's offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using namespace boardtest;

class ShadeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) return;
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

  // The scene's sprites drawn by the renderer of the case, on a dark table.
  std::vector<uint8_t> Draw() {
    std::vector<DrawItem> world;
    SpriteRenderer::CollectAll(world);
    CameraView view = Camera::MainView();
    view.background = kTable;
    if (!gl_) {
      CpuRenderer cpu;
      cpu.Render(view, world, {});
      return cpu.pixels();
    }
    gl_->Render(view, world, {});
    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    EXPECT_TRUE(gl_->ReadPixels(frame, w, h));
    context_->Swap();
    return frame;
  }

  // The red channel of the screen pixel at world point (x, y).
  static int Red(const std::vector<uint8_t>& frame, float x, float y) {
    const int px = int(x) + kScreen / 2, py = int(y) + kScreen / 2;
    return frame[(size_t(py) * kScreen + size_t(px)) * 4];
  }

  static constexpr Color kTable{0.5f, 0.55f, 0.6f, 1};
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlRenderer> gl_;
};

// A 3 x 2 board of 100-pixel cells, one world unit a pixel; the pieces away
// from each other except where a case lays them.
struct Board {
  BoardScene scene{TickOrder::Forward, 5};
  Board() {
    scene.Build(3, 2, 300, 200, 1.0f);
    for (size_t k = 0; k < scene.Count(); ++k)
      BoardScene::Place(scene.Piece(k), {-250.0f + 250.0f * float(k % 3), k < 3 ? 200.0f : -200.0f, 0});
  }
};

TEST_P(ShadeTest, ALoosePieceIsSetOffFromTheTableByADarkerRim) {
  Board b;
  // The lower-left corner piece: straight left and bottom sides.
  Puzzle_obj* corner = b.scene.Piece(1, 0);
  ASSERT_NE(corner->SrShade.get(), nullptr);
  ASSERT_NE(corner->SrShade->sprite(), nullptr);
  const std::vector<uint8_t> frame = Draw();
  const int table = int(kTable.r * 255 + 0.5f);
  const float left = corner->pMin.x, mid = (corner->pMin.y + corner->pMax.y) / 2;
  EXPECT_LT(Red(frame, left - 2, mid), table - 8) << "just outside the edge";
  EXPECT_LT(Red(frame, left - 2, mid), Red(frame, left - 8, mid)) << "fading outwards";
  EXPECT_EQ(Red(frame, left - 60, mid), table) << "far from the piece";
  // Without its shade the rim is the table.
  corner->SrShade->enabled = false;
  EXPECT_EQ(Red(Draw(), left - 2, mid), table);
}

TEST_P(ShadeTest, AJoinedGroupShowsNoShadeBetweenItsPieces) {
  Board b;
  // The whole board joined and laid out as solved, drawn before a frame
  // finds it finished (the finished picture has no shades at all).
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      Puzzle_obj* p = b.scene.Piece(r, c);
      if (c < 2) p->SetPzRight(), b.scene.Piece(r, c + 1)->SetPzLeft();
      if (r == 0) p->SetPzBottom(), b.scene.Piece(r + 1, c)->SetPzTop();
      p->SetOwnOrder(3);
    }
  b.scene.Piece(0, 0)->SetPos({-100.3f, 50.2f, 0});
  for (size_t k = 0; k < b.scene.Count(); ++k) b.scene.Piece(k)->UpdPoints();
  const std::vector<uint8_t> shaded = Draw();
  for (size_t k = 0; k < b.scene.Count(); ++k) b.scene.Piece(k)->SrShade->enabled = false;
  const std::vector<uint8_t> plain = Draw();
  // Inside the group's bodies (1 pixel in from the group's outline) every
  // pixel is as without shades; a pair of pieces meets along each seam.
  int differing = 0, inside = 0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const Puzzle_obj* p = b.scene.Piece(r, c);
      for (float y = p->pMin.y + 1; y < p->pMax.y - 1; y += 1)
        for (float x = p->pMin.x + 1; x < p->pMax.x - 1; x += 1) {
          const int px = int(x) + kScreen / 2, py = int(y) + kScreen / 2;
          const size_t at = (size_t(py) * kScreen + size_t(px)) * 4;
          ++inside;
          for (int ch = 0; ch < 3; ++ch) differing += shaded[at + ch] != plain[at + ch];
        }
    }
  EXPECT_GT(inside, 6 * 90 * 90);
  EXPECT_EQ(differing, 0) << "shade showing inside the group";
  // Round the group's outline the shade is there.
  const Puzzle_obj* corner = b.scene.Piece(1, 0);
  const float mid = (corner->pMin.y + corner->pMax.y) / 2;
  EXPECT_LT(Red(shaded, corner->pMin.x - 2, mid), Red(plain, corner->pMin.x - 2, mid) - 8);
}

TEST_P(ShadeTest, AHeldPieceCastsALargerShadeThatFallsDownAndRight) {
  Board b;
  Puzzle_obj* corner = b.scene.Piece(1, 0);
  SpriteRenderer* shade = corner->SrShade.get();
  const Sprite::Bounds loose = shade->worldBounds();
  // How far below the piece's straight bottom side the shade darkens the table.
  const int table = int(kTable.r * 255 + 0.5f);
  auto reach = [&](const std::vector<uint8_t>& frame) {
    const float mid = (corner->pMin.x + corner->pMax.x) / 2;
    int d = 1;
    while (d < 150 && Red(frame, mid, corner->pMin.y - float(d)) < table) ++d;
    return d;
  };
  const int looseReach = reach(Draw());
  corner->SetMove();
  const Sprite::Bounds held = shade->worldBounds();
  const int heldReach = reach(Draw());
  EXPECT_GT(held.size().x, loose.size().x * 1.05f);
  EXPECT_GT(held.size().y, loose.size().y * 1.05f);
  EXPECT_GT(held.center().x, loose.center().x + 3) << "falls right";
  EXPECT_LT(held.center().y, loose.center().y - 5) << "falls down";
  EXPECT_GT(looseReach, 5);
  EXPECT_GT(heldReach, looseReach + 8) << "the held shade reaches further below";
  // Let go, it lies as loose again.
  corner->Release();
  const Sprite::Bounds again = shade->worldBounds();
  EXPECT_NEAR(again.center().x, loose.center().x, 1e-3f);
  EXPECT_NEAR(again.size().x, loose.size().x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ShadeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "Gl" : "Cpu");
                         });

}  // namespace
}  // namespace snapfit
