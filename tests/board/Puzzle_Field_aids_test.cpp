// The board's play aids: undo (of a drag, a join, a turn and a group that
// slid), its history across a restart and with damaged files, the progress
// count, the preview, the edge gathering, the finding of lost pieces, and on
// touch the lift of a dragged piece and the press margin, in screen pixels.
// The cases that depend on when the pieces let go run with the frame ticks
// forward, reversed and shuffled.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

using namespace boardtest;
using K = InputEvent::Kind;

// A 4 x 3 board of 50 x 50 world-unit cells (a 200 x 150 picture at one
// pixel per unit; the camera shows one world unit per screen pixel, origin
// in the middle of the 800 x 800 screen). Every piece is parked apart on the
// row y = 300, at x = -350 + 60 k. Piece k is row k / 4, column k % 4.
class AidsTest : public ::testing::TestWithParam<TickOrder> {
 protected:
  void SetUp() override { Make(); }
  void TearDown() override {
    scene.reset();
    Screen::ResetDpi();
  }

  // A fresh board in `folder` (a restart when `resume`); parks the pieces
  // unless resuming.
  void Make(bool resume = false, bool povorot = false, float columns = 4, float rows = 3) {
    scene.reset();  // one engine at a time
    scene = std::make_unique<BoardScene>(GetParam(), 23, folder);
    scene->settings->SetPovorot(povorot);
    if (resume) scene->settings->SetLoading(true);
    board = scene->Build(columns, rows, int(columns * 50), int(rows * 50), 1);
    if (!resume) {
      for (size_t k = 0; k < scene->Count(); ++k) {
        P(k)->transform().SetRotation(Quat::Identity());
        Place(k, {-350.0f + 60.0f * float(k), 300, 0});
      }
    }
    scene->Frames(40);  // past the first half second: no press counts as a double press
  }

  Puzzle_obj* P(size_t k) const { return scene->Piece(k); }
  Vec3 At(size_t k) const { return P(k)->transform().position(); }
  void Place(size_t k, Vec3 at) { BoardScene::Place(P(k), at); }
  Vec2 S(Vec3 world) const { return scene->Screen(world); }

  // Drags piece k by its centre to `to` with the mouse and lets go; then
  // waits long enough that the next press is not a double press.
  void Drag(size_t k, Vec3 to) {
    scene->Push(K::MouseDown, S(At(k)));
    scene->Step();
    scene->Push(K::MouseMove, S(to));
    scene->Frames(2);
    scene->Push(K::MouseUp, S(to));
    scene->Frames(25);
  }
  // A loose piece's body and tabs keep clear of another's: apart by a cell
  // and two tab lengths (a third of a cell each) along x or along y.
  static bool Clear(Vec3 a, Vec3 b) {
    const float need = 50.0f * 5.0f / 3.0f;
    return std::fabs(a.x - b.x) >= need || std::fabs(a.y - b.y) >= need;
  }
  bool Lone(size_t k) const {
    return !P(k)->GetPzTop() && !P(k)->GetPzBottom() && !P(k)->GetPzLeft() && !P(k)->GetPzRight();
  }

  TestFolder dataFolder;
  const std::string folder = dataFolder.path();
  std::unique_ptr<BoardScene> scene;
  Puzzle_Field* board = nullptr;
};

// ---- Undo ---------------------------------------------------------------------------

TEST_P(AidsTest, UndoOfAJoinPutsBothPiecesBackApart) {
  Place(0, {0, 0, 0});
  scene->Step();
  const Vec3 was0 = At(0), was1 = At(1);
  EXPECT_FALSE(board->CanUndo());
  EXPECT_EQ(board->GetPlaced(), 0);

  // Piece 1 let go 2 right of and 3 above its place beside piece 0: they join,
  // and piece 0 is laid out on piece 1's grid.
  Drag(1, {52, 3, 0});
  ASSERT_TRUE(P(0)->GetPzRight() && P(1)->GetPzLeft());
  EXPECT_EQ(At(0), (Vec3{2, 3, 0}));
  EXPECT_EQ(board->GetPlaced(), 2);
  EXPECT_EQ(board->GetUndoCount(), 1u);

  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(At(0), was0);
  EXPECT_EQ(At(1), was1);
  EXPECT_FALSE(P(0)->GetPzRight() || P(1)->GetPzLeft()) << "both halves of the join come apart";
  EXPECT_TRUE(Lone(0) && Lone(1));
  EXPECT_EQ(board->GetPlaced(), 0);
  EXPECT_FALSE(board->CanUndo());
  EXPECT_FALSE(board->Undo()) << "nothing more to take back";
  // The body rectangles follow, so the next press finds the piece where it is.
  EXPECT_EQ(P(1)->pMin, was1 - Vec3(25, 25, 0));

  // The undo saved the game as a move does (in the background, as a move does).
  BackgroundWriter::Global().Flush();
  XmlPuzzlesSave saved;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(scene->SavePath()), saved, error)) << error;
  EXPECT_EQ(saved.puzzleSave->at(1).pos, was1);
  EXPECT_FALSE(saved.puzzleSave->at(0).HasPzRight);
  EXPECT_FALSE(saved.puzzleSave->at(1).HasPzLeft);
}

TEST_P(AidsTest, UndoStepsBackThroughDragsAndTurnsToTheStart) {
  Make(false, /*povorot=*/true);
  std::vector<Vec3> start;
  for (size_t k = 0; k < scene->Count(); ++k) start.push_back(At(k));
  const Quat upright = Quat::Identity();

  Drag(5, {100, 100, 0});
  // A quick double press on piece 5 turns it (the first press alone changes nothing).
  scene->Click(S(At(5)));
  scene->Press(S(At(5)));
  scene->Step();  // the turn is made in the piece's first tick with its group taken
  scene->Release(S(At(5)));
  scene->Frames(25);
  ASSERT_NE(P(5)->transform().rotation(), upright);
  Drag(7, {-100, -100, 0});
  EXPECT_EQ(board->GetUndoCount(), 3u) << "a drag, a turn, a drag";

  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(At(7), start[7]);
  EXPECT_NE(P(5)->transform().rotation(), upright);
  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(P(5)->transform().rotation(), upright) << "the turn is taken back";
  EXPECT_EQ(At(5), (Vec3{100, 100, 0}));
  ASSERT_TRUE(board->Undo());
  for (size_t k = 0; k < scene->Count(); ++k) EXPECT_EQ(At(k), start[k]) << k;
  EXPECT_FALSE(board->Undo());
}

TEST_P(AidsTest, UndoIsRefusedWhileAPieceIsHeldPausedOrComplete) {
  Drag(3, {0, 0, 0});
  scene->Push(K::MouseDown, S(At(4)));
  scene->Step();
  ASSERT_TRUE(board->Get_is_move_puzzle());
  EXPECT_FALSE(board->CanUndo());
  EXPECT_FALSE(board->Undo());
  scene->Push(K::MouseUp, S(At(4)));
  scene->Frames(2);
  board->SetPause(true);
  EXPECT_FALSE(board->Undo());
  board->SetPause(false);
  EXPECT_TRUE(board->Undo());
}

// A 6 x 4 board whose first five columns are one group of 20 on the grid; the
// sixth column's top piece joins it: the group slides onto the new piece's
// grid, and undo slides it back (kept as one shift, not 20 records).
TEST_P(AidsTest, UndoOfAJoinToABigGroupSlidesTheGroupBack) {
  Make(false, false, 6, 4);
  std::vector<Vec3> grid(scene->Count());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const size_t k = size_t(r * 6 + c);
      grid[k] = {float(c) * 50, -float(r) * 50, 0};
      Place(k, grid[k]);
      P(k)->SetJoins(r > 0, r<3, c> 0, c < 4);
    }
  scene->Step();
  const Vec3 was5 = At(5);
  Drag(5, {253, 4, 0});
  ASSERT_TRUE(P(4)->GetPzRight() && P(5)->GetPzLeft());
  EXPECT_EQ(At(23 - 5), grid[18] + Vec3(3, 4, 0)) << "the group moved onto piece 5's grid";
  EXPECT_NE(ReadPlainFile(Puzzle_Field::UndoPath()).find("<Shift"), std::string::npos);

  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(At(5), was5);
  EXPECT_FALSE(P(4)->GetPzRight() || P(5)->GetPzLeft());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const size_t k = size_t(r * 6 + c);
      EXPECT_NEAR(At(k).x, grid[k].x, 1e-3f) << k;
      EXPECT_NEAR(At(k).y, grid[k].y, 1e-3f) << k;
      EXPECT_TRUE(P(k)->GetPzTop() == (r > 0) && P(k)->GetPzRight() == (c < 4)) << k;
    }
}

// ---- The history across a restart ---------------------------------------------------

TEST_P(AidsTest, HistorySurvivesARestartOnAPannedBoard) {
  // The view was panned: the board (and its pieces) stand elsewhere.
  board->transform().SetPosition({30, -20, 0});
  scene->Step();
  const Vec3 before1 = At(1);
  Drag(1, {0, 0, 0});
  const Vec3 before2 = At(2);
  Drag(2, {120, 0, 0});
  scene->engine.DeliverPause(true);

  Make(/*resume=*/true);
  EXPECT_FALSE(Log::Contains("Undo history - ")) << "read without complaint";
  ASSERT_EQ(board->GetUndoCount(), 2u);
  EXPECT_EQ(At(2), (Vec3{120, 0, 0}));
  ASSERT_TRUE(board->Undo());
  EXPECT_NEAR(At(2).x, before2.x, 1e-4f);
  EXPECT_NEAR(At(2).y, before2.y, 1e-4f);
  ASSERT_TRUE(board->Undo());
  EXPECT_NEAR(At(1).x, before1.x, 1e-4f);
  EXPECT_NEAR(At(1).y, before1.y, 1e-4f);
}

TEST_P(AidsTest, OnlyTheLastFiftyMovesSurviveARestart) {
  for (int i = 0; i < 52; ++i) {
    scene->Push(K::MouseDown, S(At(0)));
    scene->Step();
    scene->Push(K::MouseMove, S(At(0) + Vec3(i % 2 ? -100.0f : 100.0f, 0, 0)));
    scene->Step();
    scene->Push(K::MouseUp, S(At(0)));
    scene->Frames(22);  // no double press
  }
  EXPECT_EQ(board->GetUndoCount(), 52u) << "the game itself keeps every move";
  scene->engine.DeliverFocus(false);
  Make(/*resume=*/true);
  EXPECT_EQ(board->GetUndoCount(), 50u);
}

TEST_P(AidsTest, DamagedOrForeignHistoryIsLoggedAndUndoStartsAfresh) {
  struct Case {
    const char* name;
    bool damage;  // the history file garbled, else the saved game changed under it
  };
  for (const Case c : {Case{"Garbled", true}, Case{"ForAnotherSavedGame", false}}) {
    Make();
    Drag(1, {0, 0, 0});
    scene->engine.DeliverPause(true);
    if (c.damage) {
      WritePlainFile(Puzzle_Field::UndoPath(), "<UndoHistory complexity=\"0\" level=\"x\"");
    } else {
      // Readers accept any whitespace: the same game, but not the text the
      // history was written with.
      WritePlainFile(scene->SavePath(), ReadPlainFile(scene->SavePath()) + "\n");
    }
    Make(/*resume=*/true);
    EXPECT_TRUE(Log::Contains("Undo history - ")) << c.name;
    EXPECT_EQ(board->GetUndoCount(), 0u) << c.name;
    EXPECT_EQ(At(1), (Vec3{0, 0, 0})) << c.name << ": the game itself is restored";
    Drag(1, {100, 0, 0});
    EXPECT_TRUE(board->Undo()) << c.name << ": undo works from here on";
  }
}

TEST_P(AidsTest, AFreshGameStartsWithoutHistory) {
  Drag(1, {0, 0, 0});
  scene->engine.DeliverPause(true);
  Make(/*resume=*/false);
  EXPECT_EQ(board->GetUndoCount(), 0u);
  Make(/*resume=*/true);
  EXPECT_EQ(board->GetUndoCount(), 0u) << "the fresh game wrote an empty history";
}

// ---- Progress -----------------------------------------------------------------------

TEST_P(AidsTest, ProgressCountsTheBiggestGroupAndFollowsUndo) {
  Place(0, {0, 0, 0});
  Place(5, {-200, -200, 0});
  scene->Step();
  Drag(1, {50, 0, 0});
  EXPECT_EQ(board->GetPlaced(), 2);
  Drag(4, {-250, -200, 0});  // left of piece 5: a second pair
  EXPECT_EQ(board->GetPlaced(), 2);
  Drag(2, {100, 0, 0});
  EXPECT_EQ(board->GetPlaced(), 3);
  EXPECT_EQ(board->GetPieceCount(), 12);
  board->Undo();
  EXPECT_EQ(board->GetPlaced(), 2);
  scene->engine.DeliverFocus(false);
  Make(/*resume=*/true);
  EXPECT_EQ(board->GetPlaced(), 2) << "counted again from the restored joins";
}

// ---- Preview ------------------------------------------------------------------------

TEST_P(AidsTest, PreviewShowsThePictureFaintlyAtItsFinishedPlace) {
  auto previews = [&] {
    CameraView view = Camera::MainView();
    std::vector<DrawItem> world;
    std::vector<ScreenItem> screen;
    CollectDrawLists(view, world, screen);
    std::vector<DrawItem> out;
    for (const DrawItem& item : world)
      if (item.sprite == board->Sp.get()) out.push_back(item);
    return out;
  };
  EXPECT_TRUE(previews().empty()) << "off at the start";

  board->SetPreview(true);
  std::vector<DrawItem> shown = previews();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_LT(shown[0].color.a, 0.6f) << "faint";
  EXPECT_LT(shown[0].layer, 0) << "under the pieces";
  // Nothing joined: the picture's size, centred on the board.
  auto rect = [](const DrawItem& item) {
    const Sprite::Bounds b = item.sprite->bounds();
    return Sprite::Bounds{
        {item.position.x + b.min.x * item.scale.x, item.position.y + b.min.y * item.scale.y},
        {item.position.x + b.max.x * item.scale.x, item.position.y + b.max.y * item.scale.y}};
  };
  Sprite::Bounds r = rect(shown[0]);
  EXPECT_EQ(r.min, (Vec2{-100, -75}));
  EXPECT_EQ(r.max, (Vec2{100, 75}));

  // With a group, on the group's grid: piece 0 is the picture's top-left cell.
  Place(0, {-300, -100, 0});
  scene->Step();
  Drag(1, {-250, -100, 0});
  r = rect(previews().at(0));
  EXPECT_NEAR(r.min.x, -325, 1e-3f);
  EXPECT_NEAR(r.max.y, -75, 1e-3f);
  EXPECT_NEAR(r.max.x, -125, 1e-3f);
  EXPECT_NEAR(r.min.y, -225, 1e-3f);

  // The pieces stay playable under it.
  Drag(6, {0, 0, 0});
  EXPECT_EQ(At(6), (Vec3{0, 0, 0}));

  board->SetPreview(false);
  EXPECT_TRUE(previews().empty());
}

// ---- Edges first --------------------------------------------------------------------

TEST_P(AidsTest, EdgesGatherAroundThePlaceInnerPiecesAndGroupsStay) {
  // A joined pair at the top-left corner fixes the place; inner pieces 5
  // and 6 lie where they are.
  Place(0, {0, 0, 0});
  scene->Step();
  Drag(1, {50, 0, 0});
  Place(5, {10, -300, 0});
  Place(6, {200, -300, 0});
  scene->Step();
  std::vector<Vec3> before;
  for (size_t k = 0; k < scene->Count(); ++k) before.push_back(At(k));
  const Sprite::Bounds place = board->GetPicturePlace();
  EXPECT_EQ(place.min, (Vec2{-25, -125}));

  EXPECT_EQ(board->GatherEdges(), 8);
  for (size_t k : {0u, 1u, 5u, 6u}) EXPECT_EQ(At(k), before[k]) << k << " stays";
  std::vector<size_t> edge;
  for (size_t k = 0; k < scene->Count(); ++k)
    if (k != 0 && k != 1 && k != 5 && k != 6) edge.push_back(k);
  for (size_t k : edge) {
    const Vec3 p = At(k);
    const int r = int(k) / 4, c = int(k) % 4;
    SCOPED_TRACE(k);
    // Outside the place, on its own side.
    if (r == 0) {
      EXPECT_GT(p.y - 25, place.max.y);
    }
    if (r == 2) {
      EXPECT_LT(p.y + 25, place.min.y);
    }
    if (r == 1 && c == 0) {
      EXPECT_LT(p.x + 25, place.min.x);
    }
    if (r == 1 && c == 3) {
      EXPECT_GT(p.x - 25, place.max.x);
    }
    for (size_t j : edge)
      if (j != k) {
        EXPECT_TRUE(Clear(p, At(j))) << "apart from " << j;
      }
  }
  ASSERT_TRUE(board->Undo()) << "the gathering is one move";
  for (size_t k = 0; k < scene->Count(); ++k) EXPECT_EQ(At(k), before[k]) << k;
}

TEST_P(AidsTest, EdgesAreNotDroppedOnPiecesLyingAroundThePlace) {
  // The joined pair fixes the place; inner pieces 5 and 6 lie on the rim
  // where the edge pieces of the top row and the right column would go.
  Place(0, {0, 0, 0});
  scene->Step();
  Drag(1, {50, 0, 0});
  const Sprite::Bounds place = board->GetPicturePlace();
  const float ring = 50.0f * 5.0f / 3.0f * 1.1f * 0.75f;
  Place(5, {place.center().x, place.max.y + ring, 0});
  Place(6, {place.max.x + ring, place.center().y, 0});
  scene->Step();
  std::vector<Vec3> before;
  for (size_t k = 0; k < scene->Count(); ++k) before.push_back(At(k));

  EXPECT_EQ(board->GatherEdges(), 8);
  for (size_t k : {0u, 1u, 5u, 6u}) EXPECT_EQ(At(k), before[k]) << k << " stays";
  for (size_t k = 0; k < scene->Count(); ++k) {
    if (k == 0 || k == 1 || k == 5 || k == 6) continue;
    SCOPED_TRACE(k);
    for (size_t j = 0; j < scene->Count(); ++j)
      if (j != k) {
        EXPECT_TRUE(Clear(At(k), At(j))) << "apart from " << j;
      }
  }
}

// ---- Find my pieces -----------------------------------------------------------------

TEST_P(AidsTest, LostPiecesAreBroughtIntoTheViewWithoutCoveringAnother) {
  const Vec2 viewMin{-200, -200}, viewMax{200, 200};
  // Four pieces in view, a joined pair and six loose pieces outside it.
  const Vec3 inView[] = {{-150, -150, 0}, {150, 150, 0}, {0, 0, 0}, {-150, 150, 0}};
  for (size_t k = 0; k < 4; ++k) Place(k, inView[k]);
  Place(4, {-390, -100, 0});
  scene->Step();
  Drag(5, {-340, -100, 0});  // joins 4 on its right: a pair, outside the view
  for (size_t k = 6; k < 12; ++k) Place(k, {-390.0f + 120.0f * float(k - 6), 350, 0});
  Place(11, {180, 0, 0});  // half inside: lost too
  scene->Step();
  std::vector<Vec3> before;
  for (size_t k = 0; k < scene->Count(); ++k) before.push_back(At(k));

  EXPECT_EQ(board->FindPieces(viewMin, viewMax), 6);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(At(k), before[k]) << k << " stays";
  for (size_t k = 6; k < 12; ++k) {
    SCOPED_TRACE(k);
    const Vec3 p = At(k);
    EXPECT_TRUE(p.x - 25 >= viewMin.x && p.x + 25 <= viewMax.x && p.y - 25 >= viewMin.y &&
                p.y + 25 <= viewMax.y)
        << "wholly in view";
    for (size_t j = 0; j < 12; ++j)
      if (j != k && j != 4 && j != 5) {
        EXPECT_TRUE(Clear(p, At(j))) << "apart from " << j;
      }
  }
  EXPECT_EQ(board->FindPieces(viewMin, viewMax), 0) << "nothing left to find";
  ASSERT_TRUE(board->Undo());
  for (size_t k = 0; k < scene->Count(); ++k) EXPECT_EQ(At(k), before[k]) << k;
}

// ---- Touch: lift and margin ---------------------------------------------------------

TEST_P(AidsTest, TouchDragDrawsThePieceLiftedAndLetsGoWhereItIsDrawn) {
  // 254 pixels per inch: 10 pixels a millimetre, an 8 mm lift of 80 pixels.
  ASSERT_TRUE(Screen::SetDpi(254));
  EXPECT_FLOAT_EQ(board->LiftPixels(), 80);
  EXPECT_FLOAT_EQ(board->MarginPixels(), 40);
  Place(4, {0, 0, 0});
  scene->Step();
  const Vec2 finger = S({0, 0, 0});
  scene->Push(K::TouchBegan, finger, 1);
  scene->Step();
  scene->Push(K::TouchMoved, finger + Vec2{30, 0}, 1);
  scene->Step();
  EXPECT_EQ(S(At(4)), finger + Vec2(30, 80)) << "drawn 80 px above the finger";
  scene->Push(K::TouchEnded, finger + Vec2{30, 0}, 1);
  scene->Frames(2);
  EXPECT_EQ(S(At(4)), finger + Vec2(30, 80)) << "let go where it was drawn";
  EXPECT_FALSE(P(4)->GetIsDown());

  // The mouse pointer covers nothing: no lift.
  Drag(4, {-50, 0, 0});
  EXPECT_EQ(At(4), (Vec3{-50, 0, 0}));
}

// The lift comes in over the first millimetres of a drag: a tap leaves the
// piece where it lies, so the second tap of a double tap finds it and turns it.
TEST_P(AidsTest, TouchLiftComesInWithTheDragSoATapLeavesThePieceAndADoubleTapTurnsIt) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;  // where the finger goes from the press (screen pixels)
    bool secondTap;           // a second tap on the piece 4 frames after the first
    Vec2 landed;              // where the piece ends, from where it lay (screen pixels)
    int quarterTurns;
  };
  // 254 pixels per inch: the lift starts at 10 px from the press and is the
  // whole 80 px at 30 px.
  const Case cases[] = {
      {"TapStays", {}, false, {0, 0}, 0},
      {"TapWithAJitterStays", {{4, -3}}, false, {4, -3}, 0},
      {"DragOfTwoMillimetresHalfLifted", {{20, 0}}, false, {20, 40}, 0},
      {"DragThereAndBackKeepsTheLift", {{0, 40}, {0, 0}}, false, {0, 80}, 0},
      {"DoubleTapTurnsInPlace", {}, true, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(false, true);
    ASSERT_TRUE(Screen::SetDpi(254));
    Place(4, {0, 0, 0});
    scene->Step();
    const Vec2 finger = S({0, 0, 0});
    const float before = P(4)->transform().eulerZ();
    auto tap = [&](const std::vector<Vec2>& moves) {
      scene->Push(K::TouchBegan, finger, 1);
      scene->Step();
      Vec2 at = finger;
      for (Vec2 m : moves) {
        at = finger + m;
        scene->Push(K::TouchMoved, at, 1);
        scene->Step();
      }
      scene->Push(K::TouchEnded, at, 1);
      scene->Step();
    };
    tap(c.moves);
    if (c.secondTap) {
      scene->Frames(2);
      tap({});
    }
    scene->Frames(2);
    EXPECT_EQ(S(At(4)), finger + c.landed);
    const float turned = std::fmod(before - P(4)->transform().eulerZ() + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 90.0f * float(c.quarterTurns), 1e-3f);
    EXPECT_FALSE(P(4)->GetIsDown());
  }
}

TEST_P(AidsTest, TouchNearAPieceTakesTheNearestWithinTheMargin) {
  ASSERT_TRUE(Screen::SetDpi(254));  // a 4 mm margin of 40 pixels
  struct Case {
    const char* name;
    bool touch;
    Vec2 offset;  // from piece 4's right edge, at its middle (screen pixels)
    int taken;    // -1: none
  };
  // Piece 4's body spans x -25..25; piece 8's lies 70 px right of it (x 95..145).
  for (const Case& c :
       {Case{"OnThePiece", true, {-5, 0}, 4}, Case{"ThirtyPixelsOff", true, {30, 0}, 4},
        Case{"NearerToTheOther", true, {40, 0}, 8}, Case{"FiftyPixelsOffBoth", true, {35, 60}, -1},
        Case{"MouseGetsNoMargin", false, {30, 0}, -1}}) {
    Make();
    Place(4, {0, 0, 0});
    Place(8, {120, 0, 0});
    scene->Step();
    const Vec2 at = S({25, 0, 0}) + c.offset;
    const int id = c.touch ? 1 : 0;  // a touch id, or the primary button
    scene->Push(c.touch ? K::TouchBegan : K::MouseDown, at, id);
    scene->Step();
    scene->Step();
    EXPECT_EQ(P(4)->GetIsDown(), c.taken == 4) << c.name;
    EXPECT_EQ(P(8)->GetIsDown(), c.taken == 8) << c.name;
    scene->Push(c.touch ? K::TouchEnded : K::MouseUp, at, id);
    scene->Frames(2);
  }
}

TEST(ScreenDensityTest, MillimetresFollowTheDensityWithASaneDefault) {
  Screen::ResetDpi();
  EXPECT_FLOAT_EQ(Screen::dpi(), Screen::kDefaultDpi);
  EXPECT_NEAR(Screen::MillimetresToPixels(25.4f), 160, 1e-3);
  EXPECT_TRUE(Screen::SetDpi(480));
  EXPECT_NEAR(Screen::MillimetresToPixels(8), 151.18f, 1e-2);
  for (float nonsense : {0.0f, -96.0f, 5.0f, 100000.0f, std::nanf("")}) {
    EXPECT_FALSE(Screen::SetDpi(nonsense)) << nonsense;
    EXPECT_FLOAT_EQ(Screen::dpi(), Screen::kDefaultDpi) << nonsense;
  }
  Screen::ResetDpi();
}

INSTANTIATE_TEST_SUITE_P(TickOrders, AidsTest, AllTickOrders(), OrderName);

}  // namespace
}  // namespace snapfit
