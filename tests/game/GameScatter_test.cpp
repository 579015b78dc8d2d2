// Where a new game's pieces lie: the real game scene on a portrait and a
// landscape screen, with the first picture of the bundled content cut at
// every grid size of content.json (rotation off and on). Once the view has
// been fitted (first activity and first fixed tick), every piece is drawn
// whole inside the screen, tabs included, and none lies under the top bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "content/PictureCache.h"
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
  auto picture = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())},
                                {0.5f, 0.5f}, 100.0f);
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
      if (!(*r)->sprite) continue;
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

}  // namespace
}  // namespace snapfit
