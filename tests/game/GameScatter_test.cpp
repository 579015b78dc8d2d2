// Where a new game's pieces lie: the real game scene on a portrait and a
// landscape screen, with the first picture of the bundled content cut at
// every grid size of content.json (rotation off and on). Once the view has
// been fitted (first activity and first fixed tick), every piece is drawn
// whole inside the screen, tabs included, and none lies under the top bar.
// And on phone screens at their real density: the pieces start as large as
// the screen allows with no two of them overlapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "content/PictureCache.h"
#include "content/PictureSprite.h"
#include "settings/PieceCount.h"
#include "pieces/Puzzle_obj.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

namespace snapfit {
namespace {

struct ScatterCase {
  const char* name;
  int width, height;
  int complexity;  // index into content.json's sizes
  bool povorot;
};

class GameScatterTest : public gametest::GameSceneTest,
                        public ::testing::WithParamInterface<ScatterCase> {};

TEST_P(GameScatterTest, EveryPieceStartsWholeInsideTheViewBelowTheTopBar) {
  const ScatterCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  const ContentList& content = Content::Global().list();
  ASSERT_FALSE(content.levels().empty());
  auto tex = PictureCache::Picture(content.PathOf(content.levels()[0].file));
  ASSERT_NE(tex, nullptr);
  auto picture = PictureSprite(tex);
  Prefs::Global().SetInt("Povorot", c.povorot ? 1 : 0);
  EnterGame(content.SizeFieldComplexity(), c.complexity, 0, {picture});
  Frames(3);  // first activity and the first fixed tick: both view fits
  ASSERT_NE(board, nullptr);
  const SceneObject* bar = engine.activeScene().Find("GameCanvas/TopBar");
  ASSERT_NE(bar, nullptr);
  const float barBottom = UiScreenRectOf(*bar).y;
  ASSERT_LT(barBottom, float(c.height));

  int outside = 0, underBar = 0;
  std::string first;
  for (const ListPuzzle& e : board->GetPuzzles()) {
    const Puzzle_obj* p = e.po.get();
    for (const auto* r : {&p->SR, &p->SrTopOut, &p->SrBottomOut, &p->SrLeftOut, &p->SrRightOut}) {
      if (!(*r)->sprite()) continue;
      const Sprite::Bounds b = (*r)->worldBounds();
      const Vec2 lo = camera->WorldToScreenPoint({b.min.x, b.min.y, 0}).xy();
      const Vec2 hi = camera->WorldToScreenPoint({b.max.x, b.max.y, 0}).xy();
      const bool out = lo.x < 0 || lo.y < 0 || hi.x > float(c.width) || hi.y > float(c.height);
      const bool under = !out && hi.y > barBottom;
      outside += out ? 1 : 0;
      underBar += under ? 1 : 0;
      if ((out || under) && first.empty())
        first = e.go->name() + " spans (" + std::to_string(lo.x) + ", " + std::to_string(lo.y) +
                ") to (" + std::to_string(hi.x) + ", " + std::to_string(hi.y) + ")";
    }
  }
  EXPECT_EQ(outside, 0) << "piece parts reaching off the screen; first: " << first;
  EXPECT_EQ(underBar, 0) << "piece parts under the top bar (below " << barBottom
                         << " px is free); first: " << first;
}

std::vector<ScatterCase> Cases() {
  std::vector<ScatterCase> out;
  const char* names[] = {"Easy", "Normal", "Heavy"};
  for (int k = 0; k < 3; ++k)
    for (bool povorot : {false, true}) {
      out.push_back({"Portrait540x960", 540, 960, k, povorot});
      out.push_back({"Landscape1280x720", 1280, 720, k, povorot});
    }
  static std::vector<std::string> keep;
  keep.clear();
  for (ScatterCase& c : out) {
    keep.push_back(std::string(c.name) + names[c.complexity] + (c.povorot ? "Turned" : ""));
  }
  for (size_t i = 0; i < out.size(); ++i) out[i].name = keep[i].c_str();
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScatterTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScatterCase>& p) {
                           return std::string(p.param.name);
                         });

// A screen in CSS pixels at a device pixel ratio (the browser's 96 dpi per
// CSS pixel), a piece count, and the least body width a piece starts with.
struct StartCase {
  const char* screen;
  int cssWidth, cssHeight;
  int ratio;
  int pieces;
  bool turned;
  float leastCss;
};

class GameStartSizeTest : public gametest::GameSceneTest,
                          public ::testing::WithParamInterface<StartCase> {};

TEST_P(GameStartSizeTest, PiecesStartLargeAndApart) {
  const StartCase& c = GetParam();
  const int w = c.cssWidth * c.ratio, h = c.cssHeight * c.ratio;
  Screen::SetSize(w, h);
  Screen::SetDpi(96.0f * float(c.ratio));
  const ContentList& content = Content::Global().list();
  ASSERT_FALSE(content.levels().empty());
  auto tex = PictureCache::Picture(content.PathOf(content.levels()[0].file));
  ASSERT_NE(tex, nullptr);
  auto picture = PictureSprite(tex);
  const Grid grid = GridForCount(c.pieces, float(tex->width()), float(tex->height()));
  Prefs::Global().SetInt("Povorot", c.turned ? 1 : 0);
  EnterGame({{float(grid.columns), float(grid.rows)}}, 0, 0, {picture});
  Frames(3);  // both view fits
  Screen::ResetDpi();
  ASSERT_NE(board, nullptr);
  const std::vector<ListPuzzle>& pieces = board->GetPuzzles();
  ASSERT_EQ(int(pieces.size()), grid.pieces());

  // A body's width on the screen, in CSS pixels and millimetres.
  const Sprite::Bounds body = pieces[0].po->Sp->bounds();
  const float pixelsPerUnit = float(h) / (2 * camera->orthographicSize);
  const float css = body.size().x * pixelsPerUnit / float(c.ratio);
  const float mm = css / 96.0f * 25.4f;

  // Pairs of bodies that overlap at all, and by more than a quarter of a body.
  const float area = body.size().x * body.size().y;
  auto overlaps = [&](int& quarter) {
    std::vector<Sprite::Bounds> boxes;
    for (const ListPuzzle& e : pieces) boxes.push_back(e.sr->worldBounds());
    int touching = 0;
    quarter = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        const float ox = std::min(boxes[i].max.x, boxes[j].max.x) -
                         std::max(boxes[i].min.x, boxes[j].min.x);
        const float oy = std::min(boxes[i].max.y, boxes[j].max.y) -
                         std::max(boxes[i].min.y, boxes[j].min.y);
        if (ox <= 0 || oy <= 0) continue;
        ++touching;
        if (ox * oy > area / 4) ++quarter;
      }
    return touching;
  };
  int quarter = 0;
  const int touching = overlaps(quarter);
  // The figures, for the test log.
  std::printf("start %s %d pieces%s: body %.1f CSS px (%.1f mm), %d pairs overlap, %d by a quarter\n",
              c.screen, grid.pieces(), c.turned ? " turned" : "", css, mm, touching, quarter);
  EXPECT_GE(css, c.leastCss);
  EXPECT_EQ(touching, 0) << quarter << " of them by more than a quarter";

  // Edges at the start drops no edge piece on another.
  ASSERT_GT(game->GatherEdges(), 0);
  const int afterEdges = overlaps(quarter);
  EXPECT_EQ(afterEdges, 0) << "after Edges; " << quarter << " of them by more than a quarter";
}

std::vector<StartCase> StartCases() {
  struct Screen {
    const char* name;
    int w, h, ratio;
    float least[4];  // per count below
  };
  const Screen screens[] = {{"Phone412x915", 412, 915, 2, {48, 36, 26, 11}},
                            {"Phone360x640", 360, 640, 2, {38, 27, 20, 8}},
                            {"Landscape1280x720", 1280, 720, 1, {48, 36, 30, 12}}};
  const int counts[] = {24, 54, 96, 500};
  std::vector<StartCase> out;
  for (const Screen& s : screens)
    for (int k = 0; k < 4; ++k)
      for (bool turned : {false, true})
        out.push_back({s.name, s.w, s.h, s.ratio, counts[k], turned, s.least[k]});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, GameStartSizeTest, ::testing::ValuesIn(StartCases()),
                         [](const ::testing::TestParamInfo<StartCase>& p) {
                           return std::string(p.param.screen) + "_" +
                                  std::to_string(p.param.pieces) +
                                  (p.param.turned ? "Turned" : "");
                         });

}  // namespace
}  // namespace snapfit
