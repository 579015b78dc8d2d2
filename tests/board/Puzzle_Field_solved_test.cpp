// A solved board shows the picture whole: every grid size of content.json
// and 37 x 27, cut from bundled level pictures in every cut style, laid out as the joins lay it
// out, drawn at one screen pixel per picture pixel by the CPU renderer and by
// the GL renderer (under a display or SDL's offscreen driver). No pixel
// inside the picture may show the background.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "content/Content.h"
#include "content/PictureCache.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using namespace boardtest;

struct SolvedCase {
  std::string name;
  int level;  // index into content.json's levels
  Vec2 grid;
  bool gl;    // drawn by the GL renderer, else by the CPU renderer
  float zoom = 1;  // screen pixels per picture pixel
  CutStyle::Id style = CutStyle::Id::classic;
};

// Every view is this size: the bundled pictures are 2048 x 1536.
constexpr int kViewW = 2112, kViewH = 1600;

class SolvedBoardTest : public ::testing::TestWithParam<SolvedCase> {
 protected:
  // One GL context for the suite: under the current video driver, else SDL's
  // offscreen driver; none without either.
  static void SetUpTestSuite() {
    std::string why;
    context_ = GlContext::Create(kViewW, kViewH, false, &why);
    if (!context_) {
      const char* before = std::getenv("SDL_VIDEODRIVER");
      const std::string saved = before ? before : "";
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      context_ = GlContext::Create(kViewW, kViewH, false, &why);
      if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
      else
        unsetenv("SDL_VIDEODRIVER");
    }
    if (context_) gl_ = GlRenderer::Create(&why);
    why_ = why;
  }
  static void TearDownTestSuite() {
    gl_.reset();
    context_.reset();
  }

  static inline std::unique_ptr<GlContext> context_;
  static inline std::unique_ptr<GlRenderer> gl_;
  static inline std::string why_;
};

TEST_P(SolvedBoardTest, NoBackgroundShowsThroughTheSolvedPicture) {
  const SolvedCase& c = GetParam();
  if (c.gl && !gl_) {
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (!display) GTEST_SKIP() << "no display and no offscreen GL context: " << why_;
    FAIL() << "no GL renderer although a display exists: " << why_;
  }
  const Content& content = Content::Global();
  const ContentList& list = content.list();
  ASSERT_GT(int(list.levels().size()), c.level);
  auto tex = PictureCache::Picture(list.PathOf(list.levels()[size_t(c.level)].file));
  ASSERT_NE(tex, nullptr);
  BoardScene scene(TickOrder::Forward, 3);
  SceneObject* copy = Instantiate(BoardTemplate(content.MaskSprite(), PieceTemplate()));
  scene.board = copy->GetComponent<Puzzle_Field>();
  scene.board->Sp = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())},
                                   {0.5f, 0.5f}, 100.0f);
  scene.board->SizeField = c.grid;
  scene.settings->SetCutStyle(int(c.style));
  scene.Step();
  ASSERT_EQ(scene.board->Style, c.style);
  // Solved: every side joined, laid out from piece (0, 0) as the joins do.
  for (size_t k = 0; k < scene.Count(); ++k) {
    Puzzle_obj* p = scene.Piece(k);
    if (p->PzTop) p->SetPzTop();
    if (p->PzBottom) p->SetPzBottom();
    if (p->PzLeft) p->SetPzLeft();
    if (p->PzRight) p->SetPzRight();
  }
  scene.Piece(0)->SetPos({0.37f, -1.21f, 0});
  scene.Step();
  ASSERT_TRUE(scene.board->HasEnd());

  std::vector<DrawItem> world;
  SpriteRenderer::CollectAll(world);
  const Vec2 min = scene.board->GetMinPos(), max = scene.board->GetMaxPos();
  CameraView view;
  view.width = kViewW;
  view.height = kViewH;
  if (c.zoom == 1) {
    ASSERT_LT((max.x - min.x) * 100, float(kViewW));
    ASSERT_LT((max.y - min.y) * 100, float(kViewH));
  }
  view.size = float(view.height) / 200.0f / c.zoom;
  // Zoomed in, the view looks at a corner where pieces meet, off the pixel grid.
  view.position = c.zoom == 1 ? Vec3{(min.x + max.x) / 2, (min.y + max.y) / 2, -10}
                              : Vec3{min.x * 0.4f + max.x * 0.6f + 0.0123f,
                                     min.y * 0.45f + max.y * 0.55f + 0.0071f, -10};
  // Drawn on two backgrounds, magenta and green: a pixel that lets the
  // background through, wholly (a hole) or in part (a seam), differs between
  // them as the backgrounds do.
  auto draw = [&](Color background) {
    view.background = background;
    std::vector<uint8_t> frame;
    std::vector<DrawItem> items = world;
    if (c.gl) {
      gl_->Render(view, items, {});
      int w = 0, h = 0;
      EXPECT_TRUE(gl_->ReadPixels(frame, w, h));
      EXPECT_EQ(w, kViewW);
      EXPECT_EQ(h, kViewH);
    } else {
      CpuRenderer renderer;
      renderer.Render(view, items, {});
      frame = renderer.pixels();
    }
    return frame;
  };
  const std::vector<uint8_t> frame = draw({1, 0, 1, 1}), other = draw({0, 1, 0, 1});
  ASSERT_EQ(frame.size(), other.size());
  int holes = 0;
  std::string first;
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) {
      const Vec3 w = ScreenToWorld(view, {float(x) + 0.5f, float(y) + 0.5f, 0});
      if (w.x <= min.x + 0.01f || w.x >= max.x - 0.01f || w.y <= min.y + 0.01f ||
          w.y >= max.y - 0.01f)
        continue;  // the picture's own edge
      const size_t at = (size_t(y) * size_t(view.width) + size_t(x)) * 4;
      // A share a of the background makes the magenta frame redder and bluer
      // and the green one greener, each by 255 a.
      const int red = frame[at] - other[at], green = other[at + 1] - frame[at + 1],
                blue = frame[at + 2] - other[at + 2];
      if (std::min({red, green, blue}) > 8) {
        if (holes++ < 4)
          first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  EXPECT_EQ(holes, 0) << "background pixels inside the solved picture, first at" << first;
}

std::vector<SolvedCase> Cases() {
  std::vector<SolvedCase> out;
  const ContentList& content = Content::Global().list();
  const char* names[] = {"Easy", "Normal", "Heavy"};
  std::vector<std::pair<std::string, Vec2>> grids;
  const std::vector<Vec2> sizes = content.SizeFieldComplexity();
  for (size_t k = 0; k < sizes.size(); ++k)
    grids.push_back({k < 3 ? names[k] : "Size" + std::to_string(k), sizes[k]});
  grids.push_back({"Grid37x27", {37, 27}});
  for (bool gl : {false, true})
    for (int level : {0, 9})
      for (const auto& [name, grid] : grids)
        out.push_back({std::string(gl ? "Gl" : "Cpu") + "Level" + std::to_string(level) + name,
                       level, grid, gl});
  // Zoomed in, where the outlines are drawn smooth.
  for (bool gl : {false, true})
    for (const auto& [name, grid] : {grids.front(), grids.back()})
      out.push_back({std::string(gl ? "Gl" : "Cpu") + "Level0" + name + "Zoomed", 0, grid, gl,
                     3.3f});
  // The other cut styles: irregular knobs and plain squares, at every grid
  // and zoomed in.
  for (const CutStyle::Id style : {CutStyle::Id::irregular, CutStyle::Id::squares}) {
    const std::string styleName(CutStyle::Of(style).name());
    for (bool gl : {false, true}) {
      for (const auto& [name, grid] : grids)
        out.push_back({std::string(gl ? "Gl" : "Cpu") + styleName + "Level0" + name, 0, grid, gl,
                       1, style});
      out.push_back({std::string(gl ? "Gl" : "Cpu") + styleName + "Level9EasyZoomed", 9,
                     grids.front().second, gl, 3.3f, style});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SolvedBoardTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SolvedCase>& p) { return p.param.name; });

}  // namespace
}  // namespace snapfit
