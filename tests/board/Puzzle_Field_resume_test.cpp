// A resumed game is the game that was left: a played board (raised and
// lowered groups, a join, turns when the option is on) is quit, and a fresh
// run on the same data folder and preferences, with another engine seed,
// must cut the same pieces, draw pixel for pixel the same picture through
// the same camera, and take the next piece exactly as the left game would.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using namespace boardtest;

struct ResumeCase {
  const char* name;
  bool povorot;
  TickOrder order;
  // The game's cut style and challenge options; the next start has other
  // ones chosen, and the saved game's must win.
  CutStyle::Id style = CutStyle::Id::classic;
  int challenge = 0;
};

// A 6 x 4 board of 5 x 5 world-unit cells (300 x 200 px at 10 px per unit),
// seen at one picture pixel per screen pixel.
class ResumeTest : public ::testing::TestWithParam<ResumeCase> {
 protected:
  static void LookCloser(BoardScene& scene) { scene.camera->orthographicSize = kScreen / 20.0f; }

  static std::vector<uint8_t> Picture(BoardScene& scene) {
    std::vector<DrawItem> world;
    SpriteRenderer::CollectAll(world);
    CpuRenderer renderer;
    renderer.Render(scene.camera->view(), world, {});
    return renderer.pixels();
  }

  static std::vector<int> Orders(const BoardScene& scene) {
    std::vector<int> out;
    for (size_t k = 0; k < scene.Count(); ++k) {
      const Puzzle_obj* p = scene.Piece(k);
      for (const auto* r : {&p->SR, &p->SrTopOut, &p->SrBottomOut, &p->SrLeftOut, &p->SrRightOut})
        out.push_back((*r)->sortingOrder());
    }
    return out;
  }

  // Takes the piece drawn on top at `world` and lets it go `by` further on.
  static void Drag(BoardScene& scene, Vec3 world, Vec3 by) {
    scene.Press(scene.Screen(world));
    scene.Push(InputEvent::Kind::MouseMove, scene.Screen(world + by));
    scene.Step();
    scene.Release(scene.Screen(world + by));
  }

  TestFolder dataFolder;
  const std::string folder = dataFolder.path();
};

TEST_P(ResumeTest, ResumedGameDrawsPixelForPixelAsItWasLeft) {
  const ResumeCase& c = GetParam();
  std::vector<uint8_t> left;
  std::vector<int> leftOrders, leftNextOrders;
  std::map<std::string, int> kept;
  std::string savedFile;
  int leftOldSort = 0;
  const Vec3 nextPress{0, 0, 0};
  {
    BoardScene scene(c.order, 1, folder);
    scene.settings->SetPovorot(c.povorot);
    scene.settings->SetCutStyle(int(c.style));
    scene.settings->SetChallenge(c.challenge);
    scene.Build(6, 4, 300, 200, 10);
    LookCloser(scene);
    scene.Frames(64);
    // Raise and lower a few groups, and put piece (0, 1) beside (0, 0).
    for (size_t k : {3u, 10u, 17u, 3u}) scene.Click(scene.Screen(scene.Piece(k)->transform().position()));
    const Vec3 a = scene.Piece(0, 0)->transform().position();
    const Vec3 b = scene.Piece(0, 1)->transform().position();
    BoardScene::Place(scene.Piece(0, 1), b);
    Drag(scene, b, a + Vec3{5.2f, 0.3f, 0} - b);
    scene.Frames(2);
    // Quit as a phone leaves the game: focus lost, then paused.
    scene.engine.DeliverFocus(false);
    scene.engine.DeliverPause(true);
    kept = Prefs::Global().All();
    savedFile = ReadPlainFile(scene.SavePath());
    left = Picture(scene);
    leftOrders = Orders(scene);
    leftOldSort = scene.board->GetOldSort();
    // What the next press does in the game that was left (its release saves
    // again: the next start gets the files as they were at the quit).
    scene.Click(scene.Screen(nextPress));
    leftNextOrders = Orders(scene);
  }
  // The next start: the preferences and the data folder are what the last run left.
  BoardScene scene(c.order, 2, folder);
  for (const auto& [key, value] : kept) Prefs::Global().SetInt(key, value);
  WritePlainFile(scene.SavePath(), savedFile);
  ASSERT_TRUE(scene.settings->GetLoading());
  // Another style and other options chosen for the next game meanwhile.
  scene.settings->SetCutStyle((int(c.style) + 1) % CutStyle::kCount);
  scene.settings->SetChallenge(c.challenge ^ 3);
  scene.Build(6, 4, 300, 200, 10);
  LookCloser(scene);
  scene.Step();
  EXPECT_EQ(scene.board->Style, c.style);
  EXPECT_EQ(scene.board->Challenge, c.challenge);

  EXPECT_FALSE(Log::Contains("LoadGAME - "));
  EXPECT_EQ(Orders(scene), leftOrders) << "body and tab orders";
  EXPECT_EQ(scene.board->GetOldSort(), leftOldSort) << "the previous order";
  const std::vector<uint8_t> resumed = Picture(scene);
  ASSERT_EQ(resumed.size(), left.size());
  size_t differ = 0;
  for (size_t i = 0; i < left.size(); ++i) differ += left[i] != resumed[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u) << "bytes of the resumed picture that differ from the one left";
  scene.Click(scene.Screen(nextPress));
  EXPECT_EQ(Orders(scene), leftNextOrders) << "the first piece taken after the resume";
}

INSTANTIATE_TEST_SUITE_P(
    Games, ResumeTest,
    ::testing::Values(ResumeCase{"Upright", false, TickOrder::Forward},
                      ResumeCase{"UprightReversed", false, TickOrder::Reverse},
                      ResumeCase{"Turned", true, TickOrder::Forward},
                      ResumeCase{"TurnedShuffled", true, TickOrder::Shuffle},
                      ResumeCase{"IrregularTurnedNoPreview", true, TickOrder::Forward,
                                 CutStyle::Id::irregular, 1},
                      ResumeCase{"SquaresWithoutAids", false, TickOrder::Reverse,
                                 CutStyle::Id::squares, 3}),
    [](const ::testing::TestParamInfo<ResumeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace snapfit
