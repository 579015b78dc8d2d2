// The game controller in the real game scene: the board it builds from the
// stored choice, the view fits, completion handled once, the move mode and
// the camera gate passed on fixed ticks, two fingers during a drag, the
// absent board, the lookup, and a stored choice outside the content lists.
#include "game/GAME.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameSceneTest.h"
#include "game/LightSweep.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/SceneObject.h"

namespace snapfit {
namespace {

using gametest::GameSceneTest;
using gametest::kFrame;
using gametest::kScreen;
using gametest::TestPicture;
using K = InputEvent::Kind;

// The fixed step: one Step of it runs exactly one fixed tick.
constexpr double kFixed = 0.02;

class GAMETest : public GameSceneTest {
 protected:
  SceneObject* BoardObject() const { return &board->gameObject(); }

  // The camera size at which the world box takes 95% of the free part's
  // binding side.
  static float StartSize(Vec2 min, Vec2 max, Rect free) {
    const float H = float(Screen::height());
    return std::max((max.y - min.y) / 1.9f * H / free.height,
                    (max.x - min.x) / 1.9f * H / free.width);
  }

  // A mouse drag of 40 pixels from the screen's centre; true when it moved the board.
  bool DragPans() {
    const Vec3 before = BoardObject()->transform().position();
    const Vec2 c{kScreen / 2.0f, kScreen / 2.0f};
    Push(K::MouseDown, c);
    Step();
    Push(K::MouseMove, {c.x + 40, c.y});
    Step();
    Push(K::MouseUp, {c.x + 40, c.y});
    Step();
    return !(BoardObject()->transform().position() == before);
  }

  // Two fingers spreading from 100 to 200 pixels about the screen's centre;
  // true when they zoomed the view. The size is put back afterwards.
  bool PinchZooms() {
    const float before = camera->orthographicSize = 10;
    const Vec2 c{kScreen / 2.0f, kScreen / 2.0f};
    engine.PushInput({K::TouchBegan, {c.x - 50, c.y}, 1});
    engine.PushInput({K::TouchBegan, {c.x + 50, c.y}, 2});
    Step();
    engine.PushInput({K::TouchMoved, {c.x - 100, c.y}, 1});
    engine.PushInput({K::TouchMoved, {c.x + 100, c.y}, 2});
    Step();
    engine.PushInput({K::TouchEnded, {c.x - 100, c.y}, 1});
    engine.PushInput({K::TouchEnded, {c.x + 100, c.y}, 2});
    Step();
    Step();
    const bool zoomed = camera->orthographicSize != before;
    camera->orthographicSize = before;
    return zoomed;
  }
};

TEST_F(GAMETest, FreshSceneBuildsTheChosenBoardAtTheOriginWithMoveModeOff) {
  EnterGame({{2, 2}, {3, 2}, {4, 3}}, 1, 1);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(BoardObject()->name(), "Puzzle_Field(Clone)");
  EXPECT_EQ(BoardObject()->parent(), nullptr);
  EXPECT_EQ(BoardObject()->transform().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(board->Sp, settings->SpriteLevels[1]);
  EXPECT_NE(board->Sp, settings->SpriteLevels[0]);
  EXPECT_EQ(board->SizeField, (Vec2{3, 2}));
  EXPECT_EQ(zoom->scrollPanel.get(), BoardObject());
  EXPECT_FALSE(game->HasMove());
  Frames(2);
  EXPECT_EQ(board->GetPuzzles().size(), 6u);
  EXPECT_TRUE(board->GetIsMove()) << "move mode off: pieces may be taken";
}

// The closest view is at most 46 cells high: a fine grid (50,000 pieces cut
// cells of a few hundredths of a unit) can be zoomed until a piece is as
// large as a 10,000-piece board's at the zoom controller's own limit, which
// a coarser grid keeps. The test picture is 2.56 x 1.92 units.
struct ClosestViewCase {
  const char* name;
  Vec2 grid;
  float minScale;
};

class GAMEClosestViewTest : public gametest::GameSceneTest,
                            public ::testing::WithParamInterface<ClosestViewCase> {};

TEST_P(GAMEClosestViewTest, TheClosestViewOfAFineGridShowsItsPiecesLargeEnough) {
  const ClosestViewCase& c = GetParam();
  EnterGame({c.grid}, 0, 0);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(board, nullptr);
  EXPECT_NEAR(zoom->minScale, c.minScale, 1e-4f);
  EXPECT_EQ(board->MinViewSize, zoom->minScale) << "the scatter is fitted for the same view";
  zoom->SetZoom(0.01f);
  EXPECT_NEAR(camera->orthographicSize, zoom->minScale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GAMEClosestViewTest,
    ::testing::Values(ClosestViewCase{"Coarse_KeepsItsLimit", {4, 3}, 3.5f},
                      ClosestViewCase{"Fine_46CellsHigh", {40, 30}, 23 * 1.92f / 30},
                      ClosestViewCase{"NarrowCells_46CellsWide", {60, 20}, 23 * 2.56f / 60}),
    [](const ::testing::TestParamInfo<ClosestViewCase>& p) { return std::string(p.param.name); });

TEST_F(GAMETest, ViewIsFittedWhenFirstActiveAndAgainOnTheFirstFixedTickOnly) {
  // A narrow screen, so that the fit lies between the size limits.
  Screen::SetSize(300, kScreen);
  EnterGame({{4, 3}}, 0, 0);
  Step(0.01);  // first activity, no fixed tick yet
  // A new board's view shows the area its pieces were scattered over, at
  // 95% of the part of the screen between the bars, centred in that part.
  Vec2 min, max;
  ASSERT_TRUE(board->GetStartView(min, max));
  const Rect free = board->PlayRect();
  ASSERT_LT(free.height, float(kScreen)) << "the bars cover the top and the bottom";
  const float fit = StartSize(min, max, free);
  ASSERT_GT(fit, zoom->minScale);
  ASSERT_LT(fit, zoom->maxScale);
  EXPECT_NEAR(camera->orthographicSize, fit, fit * 1e-5f);
  auto areaCentre = [&] {
    Vec2 a, b;
    board->GetStartView(a, b);
    return camera->WorldToScreenPoint({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0}).xy();
  };
  EXPECT_NEAR(areaCentre().x, free.x + free.width / 2, 1e-2f);
  EXPECT_NEAR(areaCentre().y, free.y + free.height / 2, 1e-2f);
  const Vec3 p = BoardObject()->transform().position();

  camera->orthographicSize = 12;  // as a zoom of the player's would
  Step(0.01);                     // 0.02 s: the first fixed tick
  EXPECT_NEAR(camera->orthographicSize, fit, fit * 1e-5f);
  // The second fit finds the pieces where the first put them: nothing moves.
  EXPECT_NEAR(BoardObject()->transform().position().x, p.x, 1e-4f);
  EXPECT_NEAR(BoardObject()->transform().position().y, p.y, 1e-4f);
  EXPECT_NEAR(areaCentre().y, free.y + free.height / 2, 1e-2f);

  camera->orthographicSize = 12;
  Step(kFixed);  // later fixed ticks leave the view to the player
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12);
  EXPECT_EQ(camera->transform().position(), (Vec3{0, 0, -10}));
}

TEST_F(GAMETest, AResumedGameShowsEveryPieceWhereItWasOnTheScreen) {
  Screen::SetSize(540, 960);
  EnterGame({{4, 3}}, 0, 0);
  Frames(3);
  // The player zooms in and pans; the game leaves the screen (a save).
  zoom->SetZoom(camera->orthographicSize * 0.7f);
  BoardObject()->transform().SetPosition({1.25f, -0.75f, 0});
  engine.DeliverPause(true);
  ASSERT_TRUE(settings->GetLoading());
  const float size = camera->orthographicSize;
  std::vector<std::pair<std::string, Vec2>> seen;
  for (const ListPuzzle& e : board->GetPuzzles())
    seen.push_back({e.go->name(), camera->WorldToScreenPoint(e.go->transform().position()).xy()});

  // The next start resumes it.
  engine.LoadScene(kGameScene);
  game = GAME::Instance();
  zoom = PinchZoom::Instance();
  camera = Camera::main();
  board = engine.FindObjectOfType<Puzzle_Field>();
  Frames(3);  // both view fits
  ASSERT_NE(board, nullptr);
  EXPECT_NEAR(camera->orthographicSize, size, 1e-3f) << "the zoom is kept";
  ASSERT_EQ(board->GetPuzzles().size(), seen.size());
  for (size_t k = 0; k < seen.size(); ++k) {
    const SceneObject* go = board->GetPuzzles()[k].go.get();
    ASSERT_EQ(go->name(), seen[k].first);
    const Vec2 at = camera->WorldToScreenPoint(go->transform().position()).xy();
    EXPECT_NEAR(at.x, seen[k].second.x, 0.5f) << seen[k].first;
    EXPECT_NEAR(at.y, seen[k].second.y, 0.5f) << seen[k].first;
  }
}

TEST_F(GAMETest, CompletionIsHandledOnceAndHoldsTheCamera) {
  EnterGame({{2, 2}, {1, 1}}, 1, 0);  // a 1 x 1 board is complete at its first frame tick
  Step();
  ASSERT_TRUE(board->HasEnd());
  EXPECT_FALSE(settings->LoadScore(1, 0));
  EXPECT_EQ(Ads::showCount(), 0);
  Step();  // the controller's first fixed tick
  EXPECT_TRUE(game->HasEnd());
  EXPECT_TRUE(settings->LoadScore(1, 0));
  EXPECT_FALSE(settings->LoadScore(0, 0));
  EXPECT_EQ(Ads::showCount(), 1);
  EXPECT_EQ(Log::Count("ads"), 1);
  // The finished picture is fitted whole below the top bar.
  const Vec2 centre = ScreenOfWorld(PiecesBox().center()), want = FinishedCentre();
  EXPECT_NEAR(centre.x, want.x, 1e-3f);
  EXPECT_NEAR(centre.y, want.y, 1.0f);

  // Finished without a move: the moment is marked on that fixed tick.
  const LightSweep* sweep = engine.FindObjectOfType<LightSweep>();
  ASSERT_NE(sweep, nullptr);
  EXPECT_TRUE(sweep->IsRunning());
  EXPECT_EQ(sweep->GetPlays(), 1);
  EXPECT_EQ(Haptics::vibrateCount(), 1);

  camera->orthographicSize = 9;
  Frames(30);
  EXPECT_EQ(Ads::showCount(), 1);
  EXPECT_EQ(Log::Count("ads"), 1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9) << "no further fit";
  EXPECT_EQ(sweep->GetPlays(), 1);
  EXPECT_EQ(Haptics::vibrateCount(), 1);

  // Move mode on after completion: the camera stays blocked.
  game->SetMove();
  Step(kFixed);
  EXPECT_FALSE(DragPans());
}

TEST_F(GAMETest, MoveModeReachesBoardAndCameraOnEveryFixedTick) {
  EnterGame({{4, 3}}, 0, 1);
  Frames(2);
  EXPECT_FALSE(DragPans()) << "move mode off: the camera does not pan";

  game->SetMove();
  EXPECT_TRUE(game->HasMove());
  EXPECT_TRUE(board->GetIsMove()) << "reaches the board at the next fixed tick";
  Step(kFixed);
  EXPECT_FALSE(board->GetIsMove());
  EXPECT_TRUE(DragPans());

  board->SetMove(false);  // someone else flips the board back...
  Step(kFixed);
  EXPECT_FALSE(board->GetIsMove()) << "...the next fixed tick passes the mode again";

  game->SetMove();  // twice: as it was
  EXPECT_FALSE(game->HasMove());
  Step(kFixed);
  EXPECT_TRUE(board->GetIsMove());
  EXPECT_FALSE(DragPans());
}

TEST_F(GAMETest, CameraIsHeldWhileAPieceMovesAndWhilePaused) {
  EnterGame({{4, 3}}, 0, 0);
  Frames(2);
  game->SetMove();
  Step(kFixed);
  ASSERT_TRUE(DragPans());

  // Two fingers move the view while a piece moves (the board lets it go as
  // the second lands), not while paused.
  const struct {
    const char* name;
    std::function<void()> hold, release;
    bool pinchZooms;
  } gates[] = {
      {"a piece moves", [&] { board->YesMove(); }, [&] { board->NotMove(); }, true},
      {"paused", [&] { game->SetPause(true); }, [&] { game->SetPause(false); }, false},
  };
  for (const auto& g : gates) {
    SCOPED_TRACE(g.name);
    g.hold();
    Step(kFixed);
    EXPECT_FALSE(DragPans());
    EXPECT_EQ(PinchZooms(), g.pinchZooms);
    g.release();
    Step(kFixed);
    EXPECT_TRUE(DragPans());
    EXPECT_TRUE(PinchZooms());
  }
}

// In the pieces mode a finger drags a piece; a second finger landing lets
// the piece go where it is, and the two fingers then zoom the view 2x about
// the point between them, the piece going with the board.
TEST_F(GAMETest, SecondFingerDuringADragLetsThePieceGoAndTheFingersZoom) {
  EnterGame({{4, 3}}, 0, 0);
  Frames(4);
  ASSERT_FALSE(game->HasMove());
  EXPECT_TRUE(PinchZooms()) << "two fingers zoom in the pieces mode";
  camera->orthographicSize = 8;
  Puzzle_obj* piece = board->GetPuzzles()[5].po.get();
  const Vec2 at = camera->WorldToScreenPoint(piece->transform().position()).xy();
  engine.PushInput({K::TouchBegan, at, 1});
  Step();
  ASSERT_TRUE(piece->GetIsDown());
  Vec2 finger = at;
  for (int k = 0; k < 5; ++k) {
    finger = finger + Vec2{10, 12};
    engine.PushInput({K::TouchMoved, finger, 1});
    Step();
  }
  Step(kFixed);  // the controller tells the camera a piece is held
  const Vec3 held = piece->transform().position();
  const Vec3 local = piece->transform().localPosition();
  const Vec2 second = finger + Vec2{200, 0};
  engine.PushInput({K::TouchBegan, second, 2});
  Step();
  EXPECT_FALSE(piece->GetIsDown());
  EXPECT_FALSE(board->Get_is_move_puzzle());
  EXPECT_EQ(piece->transform().position(), held) << "let go where it is";

  // Spread from 200 to 400 pixels, across fixed ticks.
  const Vec2 mid = (finger + second) * 0.5f;
  const Vec3 under = camera->ScreenToWorldPoint({mid.x, mid.y, 0}) -
                     BoardObject()->transform().position();
  for (int k = 1; k <= 8; ++k) {
    const float half = 100 + 100 * float(k) / 8;
    engine.PushInput({K::TouchMoved, {mid.x - half, mid.y}, 1});
    engine.PushInput({K::TouchMoved, {mid.x + half, mid.y}, 2});
    Step();
  }
  EXPECT_NEAR(camera->orthographicSize, 4.0f, 1e-3f) << "2x";
  const Vec3 seen = camera->WorldToScreenPoint(BoardObject()->transform().position() + under);
  EXPECT_NEAR(seen.x, mid.x, 0.05f);
  EXPECT_NEAR(seen.y, mid.y, 0.05f);
  EXPECT_EQ(piece->transform().localPosition(), local) << "the piece goes with the board";
  EXPECT_FALSE(piece->GetIsDown());
  engine.PushInput({K::TouchEnded, {mid.x - 200, mid.y}, 1});
  engine.PushInput({K::TouchEnded, {mid.x + 200, mid.y}, 2});
  Frames(3);
  EXPECT_EQ(piece->transform().localPosition(), local);
  EXPECT_NEAR(camera->orthographicSize, 4.0f, 1e-3f);
}

TEST_F(GAMETest, PauseGoesToTheBoardAndWithoutBoardReadsFalse) {
  EnterGame({{2, 2}}, 0, 0);
  Frames(2);
  game->SetPause(true);
  EXPECT_TRUE(board->GetPause());
  EXPECT_TRUE(game->GetPause());
  game->SetPause(false);
  EXPECT_FALSE(game->GetPause());

  // A controller whose board is gone.
  Destroy(BoardObject());
  Step();
  game->SetPause(true);
  EXPECT_FALSE(game->GetPause());
  EXPECT_FALSE(game->HasEnd());
  Frames(3);  // the fixed-tick steps skip what needs the board
  EXPECT_EQ(Ads::showCount(), 0);
}

TEST_F(GAMETest, InstanceLogsTheSceneNameWhenNoControllerExists) {
  engine.RegisterScene("Empty", {[](Scene&) {}});
  engine.LoadScene("Empty");
  EXPECT_EQ(GAME::Instance(), nullptr);
  EXPECT_EQ(Log::Count("Error GAME script class not found in scene Empty!"), 1);
  EnterGame({{2, 2}}, 0, 0);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(GAME::Instance(), game);
}

// The chosen picture is still only its preview (the browser's fetch failed
// while the scene loaded): no board is cut from the preview; the game goes
// back to the menu and keeps the choice and the saved game for later.
TEST_F(GAMETest, APictureThatIsOnlyItsPreviewBuildsNoBoardAndKeepsTheChoice) {
  auto preview = Sprite::Create(TestPicture()->texture(), TestPicture()->rect(), {0.5f, 0.5f});
  preview->MakeStandIn("/far/picture.jpg", {2048, 1536});
  Prefs::Global().SetInt("IsLoading", 1);
  EnterGame({{2, 2}}, 0, 1, {TestPicture(), preview});
  EXPECT_EQ(board, nullptr);
  EXPECT_EQ(settings->GetComplexity(), Complexity::easy);
  EXPECT_EQ(settings->GetLevel(), 1);
  EXPECT_TRUE(settings->GetLoading());
  EXPECT_TRUE(Log::Contains("(/far/picture.jpg) is not on this device; no board is built"));
  Step();
  EXPECT_EQ(engine.activeSceneName(), "Levels");
}

// A stored difficulty or level that indexes no entry of the content lists.
struct OutOfRange {
  int c, l;
  const char* logged;
};

class GAMEOutOfRangeTest : public GAMETest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(GAMEOutOfRangeTest, BuildsNoBoardAndReturnsToTheMenu) {
  const OutOfRange& c = GetParam();
  Prefs::Global().SetInt("IsLoading", 1);
  EnterGame({{2, 2}, {3, 3}, {4, 3}}, c.c, c.l);
  EXPECT_EQ(board, nullptr);
  // Cleared as by Back: nothing chosen, nothing to resume.
  EXPECT_EQ(settings->GetComplexity(), Complexity::none);
  EXPECT_EQ(settings->GetLevel(), -1);
  EXPECT_FALSE(settings->GetLoading());
  EXPECT_TRUE(Log::Contains(c.logged));
  EXPECT_TRUE(Log::Contains("the game returns to the menu \"Levels\""));
  Step();
  EXPECT_EQ(engine.activeSceneName(), "Levels");
  Frames(3);
  EXPECT_EQ(engine.activeSceneName(), "Levels");
  EXPECT_EQ(Ads::showCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, GAMEOutOfRangeTest,
    ::testing::Values(OutOfRange{3, 0, "difficulty 3 is outside the 3 grid sizes"},
                      OutOfRange{-1, 0, "difficulty -1 is outside the 3 grid sizes"},
                      OutOfRange{0, 2, "level 2 is outside the 2 pictures"},
                      OutOfRange{2, -1, "level -1 is outside the 2 pictures"}));

}  // namespace
}  // namespace snapfit
