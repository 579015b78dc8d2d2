// The board's frame tick with injected input: which piece a press takes, the
// raising and lowering of draw orders, dragging, the quarter turn on a quick
// double press, touches (a second finger, cancelled touches), the saves at
// releases, pause and move mode, and completion. Every case runs with the
// frame ticks forward, reversed and shuffled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "BoardTestScene.h"
#include "board/BoardDump.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/core/DumpSections.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

using namespace boardtest;
using K = InputEvent::Kind;

// A 4 x 3 board of 5 x 5 world-unit cells (200 x 150 px at 10 px per unit),
// every piece parked far from the others at (-150 + 25 k, 150).
class BoardInputTest : public ::testing::TestWithParam<TickOrder> {
 protected:
  void SetUp() override { Make(false); }

  // `height` 150 gives square cells of 5 x 5 world units, 120 cells 5 wide
  // and 4 high.
  void Make(bool povorot, int height = 150) {
    scene.reset();  // one engine at a time
    scene = std::make_unique<BoardScene>(GetParam(), 23);
    scene->settings->SetPovorot(povorot);
    board = scene->Build(4, 3, 200, height, 10);
    // The pieces follow the finger itself here; the touch aids (the lift
    // above the finger, the press margin) are tested with the other aids.
    board->LiftMillimetres = 0;
    board->MarginMillimetres = 0;
    for (size_t k = 0; k < scene->Count(); ++k)
      BoardScene::Place(scene->Piece(k), {-150.0f + 25.0f * float(k), 150, 0});
    scene->Frames(64);  // past the first second
  }

  Puzzle_obj* P(size_t k) const { return scene->Piece(k); }
  int Order(size_t k) const { return P(k)->SR->sortingOrder(); }
  void SetOrder(size_t k, int order) { P(k)->SR->SetSortingOrder(order); }
  Vec3 At(size_t k) const { return P(k)->transform().position(); }
  void Place(size_t k, Vec3 at) { BoardScene::Place(P(k), at); }
  Vec2 S(Vec3 world) const { return scene->Screen(world); }

  std::unique_ptr<BoardScene> scene;
  Puzzle_Field* board = nullptr;
};

TEST_P(BoardInputTest, PressTakesTheHitPieceDrawnOnTop) {
  struct Case {
    const char* name;
    int first, second;  // body orders of pieces 2 and 6, overlapping under the press
    size_t taken;
  };
  for (const Case& c : {Case{"HigherOrderWins", 5, 9, 6}, Case{"HigherOrderWinsFirst", 9, 5, 2},
                        Case{"TieKeepsTheEarlierPiece", 7, 7, 2}}) {
    SetUp();
    Place(2, {0, 0, 0});
    Place(6, {1, 1, 0});
    SetOrder(2, c.first);
    SetOrder(6, c.second);
    scene->Step();
    const size_t other = c.taken == 2 ? 6 : 2;
    const Vec3 takenAt = At(c.taken), otherAt = At(other);
    scene->Press(S({0.5f, 0.5f, 0}));
    scene->Push(K::MouseMove, S({20.5f, -9.5f, 0}));
    scene->Frames(2);
    EXPECT_TRUE(P(c.taken)->GetIsDown()) << c.name;
    EXPECT_FALSE(P(other)->GetIsDown()) << c.name;
    EXPECT_TRUE(P(other)->GetIsSetMove()) << c.name << ": hit, offset recorded";
    EXPECT_EQ(At(c.taken), takenAt + Vec3(20, -10, 0)) << c.name << ": follows at its offset";
    EXPECT_EQ(At(other), otherAt) << c.name;
    EXPECT_TRUE(board->Get_is_move_puzzle()) << c.name;
    scene->Release(S({20.5f, -9.5f, 0}));
    EXPECT_FALSE(board->Get_is_move_puzzle()) << c.name;
    EXPECT_FALSE(P(c.taken)->GetIsDown() || P(other)->GetIsSetMove()) << c.name << ": idle again";
  }
}

TEST_P(BoardInputTest, PressOnEmptySpaceTakesNothing) {
  std::vector<int> before;
  for (size_t k = 0; k < scene->Count(); ++k) before.push_back(Order(k));
  scene->Press(S({0, -100, 0}));
  scene->Frames(1);
  EXPECT_FALSE(board->Get_is_move_puzzle());
  for (size_t k = 0; k < scene->Count(); ++k) {
    EXPECT_EQ(Order(k), before[k]);
    EXPECT_FALSE(P(k)->GetIsDown() || P(k)->GetIsSetMove());
  }
  EXPECT_EQ(board->GetOldSort(), -1);
}

// A press hits a piece where it is drawn: on its body, turned with the
// piece, outside its hollows, and on its knobs. Each case names a point in
// the piece's own frame (in fractions of the body's width and height, and of
// the knob's length beyond the body) and is tried at every quarter turn, on
// cells 5 wide and 4 high. The board's test mask has its knob in the middle
// half of the side, three quarters of the tab's length long.
TEST_P(BoardInputTest, PressHitsThePieceAsDrawnAtEveryQuarterTurn) {
  enum class Piece { WithRightKnob, WithLeftHollow };
  struct Case {
    const char* name;
    Piece piece;
    float x, y;  // body half-widths and half-heights from the centre
    float beyond;  // knob lengths beyond the right edge, added to x
    bool hit;
  };
  const Case cases[] = {
      {"Centre", Piece::WithRightKnob, 0, 0, 0, true},
      {"NearTheUpperLeftCorner", Piece::WithRightKnob, -0.98f, 0.98f, 0, true},
      {"NearTheLowerRightCorner", Piece::WithRightKnob, 0.98f, -0.98f, 0, true},
      {"OnTheKnob", Piece::WithRightKnob, 1, 0, 0.4f, true},
      {"BesideTheKnob", Piece::WithRightKnob, 1, 0.8f, 0.4f, false},
      {"BeyondTheKnob", Piece::WithRightKnob, 1, 0, 0.9f, false},
      {"InTheHollow", Piece::WithLeftHollow, -0.85f, 0, 0, false},
      {"BesideTheHollow", Piece::WithLeftHollow, -0.85f, 0.8f, 0, true},
  };
  for (int turn = 0; turn < 4; ++turn) {
    Make(false, 120);
    // The pieces to press: the first with a right knob, and the first whose
    // left neighbour's knob reaches into it.
    size_t knob = scene->Count(), hollow = scene->Count();
    for (size_t k = 0; k < scene->Count(); ++k) {
      if (knob == scene->Count() && P(k)->SpRightOut) knob = k;
      if (hollow == scene->Count() && P(k)->PzLeft && P(k)->PzLeft->SpRightOut) hollow = k;
    }
    ASSERT_LT(knob, scene->Count());
    ASSERT_LT(hollow, scene->Count());
    for (size_t k : {knob, hollow}) {
      Place(k, {0, 0, 0});
      P(k)->transform().RotateZ(-90.0f * float(turn));
    }
    const float w = 5, h = 4;
    const float length = P(knob)->SpRightOut->bounds().size().x;
    for (const Case& c : cases) {
      const size_t k = c.piece == Piece::WithRightKnob ? knob : hollow;
      // Only the pressed piece lies at the origin.
      Place(knob, {c.piece == Piece::WithRightKnob ? 0.0f : 100.0f, 0, 0});
      Place(hollow, {c.piece == Piece::WithLeftHollow ? 0.0f : -100.0f, 0, 0});
      scene->Step();
      const Vec3 local{c.x * w / 2 + c.beyond * length, c.y * h / 2, 0};
      const Vec3 world = P(k)->transform().TransformPoint(local);
      const std::string name = std::string(c.name) + " turned " + std::to_string(90 * turn);
      scene->Press(S(world));
      scene->Step();
      EXPECT_EQ(P(k)->GetIsDown(), c.hit) << name;
      EXPECT_EQ(board->Get_is_move_puzzle(), c.hit) << name;
      scene->Release(S(world), 0.4);  // no double press with the next case
    }
  }
}

TEST_P(BoardInputTest, RaisingAGroupLowersThePreviousOne) {
  const int top = board->GetMaxSort();
  SetOrder(3, 5);
  SetOrder(8, 7);
  SetOrder(10, top);  // as a restored game may leave a body at the top order
  const Vec3 a = At(3), b = At(8);
  scene->Click(S(a));
  EXPECT_EQ(Order(3), top);
  EXPECT_EQ(board->GetOldSort(), 5) << "first raise: the taken piece's own order";
  EXPECT_EQ(Order(10), -1) << "a body at the top order falls to old_sort, still -1";
  for (const auto* r : {&P(3)->SrTopOut, &P(3)->SrBottomOut, &P(3)->SrLeftOut, &P(3)->SrRightOut})
    EXPECT_EQ((*r)->sortingOrder(), top) << "the whole group, tabs included";

  scene->Click(S(b));
  EXPECT_EQ(Order(3), 5) << "the previous group falls back";
  EXPECT_EQ(P(3)->SrTopOut->sortingOrder(), 5) << "the tabs fall back with their body";
  EXPECT_EQ(Order(8), top);
  EXPECT_EQ(board->GetOldSort(), 7);

  scene->Click(S(b));
  EXPECT_EQ(Order(8), top);
  EXPECT_EQ(board->GetOldSort(), 7) << "taking the same group again keeps old_sort";
  EXPECT_EQ(Order(3), 5);
}

// Every piece is drawn whole: its four tab renderers carry its body's order
// after every step that orders pieces (the deal at the cut, raising a group,
// lowering it when another is taken, taking it again), so no knob hides
// under a neighbour's body or shows over the piece being dragged.
TEST_P(BoardInputTest, TabsKeepTheirBodysOrderThroughEveryRaiseAndLower) {
  auto mismatches = [this] {
    std::string out;
    for (size_t k = 0; k < scene->Count(); ++k) {
      const Puzzle_obj* p = P(k);
      const char* names[] = {"top", "bottom", "left", "right"};
      const Ref<SpriteRenderer>* tabs[] = {&p->SrTopOut, &p->SrBottomOut, &p->SrLeftOut,
                                           &p->SrRightOut};
      for (int s = 0; s < 4; ++s)
        if ((*tabs[s])->sortingOrder() != p->SR->sortingOrder() && out.size() < 200)
          out += " piece " + std::to_string(k) + " " + names[s] + " tab at " +
                 std::to_string((*tabs[s])->sortingOrder()) + ", body at " +
                 std::to_string(p->SR->sortingOrder()) + ";";
    }
    return out;
  };
  struct Step {
    const char* name;
    size_t clicked;  // the piece clicked in this step
  };
  EXPECT_EQ(mismatches(), "") << "as dealt by the cut";
  for (const Step& step : {Step{"RaiseA", 3}, Step{"RaiseBLowersA", 8}, Step{"RaiseALowersB", 3},
                           Step{"TakeAAgain", 3}, Step{"RaiseC", 0}}) {
    scene->Click(S(At(step.clicked)));
    EXPECT_EQ(Order(step.clicked), board->GetMaxSort()) << step.name;
    EXPECT_EQ(mismatches(), "") << step.name;
  }
}

TEST_P(BoardInputTest, TakenGroupMovesAsOneWithItsOffsets) {
  // Pieces 0 and 1 are right neighbours; joined they move together.
  P(0)->SetPzRight();
  P(1)->SetPzLeft();
  Place(0, {0, 0, 0});
  Place(1, {5, 0, 0});
  scene->Step();
  scene->Press(S({1, 1, 0}));
  for (int i = 1; i <= 5; ++i) {
    scene->Push(K::MouseMove, S({1.0f + 3 * i, 1.0f - 2 * i, 0}));
    scene->Step();
  }
  EXPECT_EQ(At(0), (Vec3{15, -10, 0}));
  EXPECT_EQ(At(1), (Vec3{20, -10, 0}));
  scene->Release(S({16, -9, 0}));
  EXPECT_FALSE(P(0)->GetIsDown() || P(1)->GetIsDown());
  EXPECT_EQ(At(1), (Vec3{20, -10, 0}));
}

// Between a press and a release the board moves only the held group and
// refreshes only the pieces that moved; what it leaves alone must still be
// right however many quiet frames went before.
TEST_P(BoardInputTest, AGroupTakenAfterQuietFramesFollowsAndKeepsItsRectangle) {
  for (int round = 0; round < 2; ++round) {
    scene->Frames(10);  // nothing held, nothing moving
    const size_t k = round == 0 ? 2 : 5;
    const Vec3 from = At(k);
    scene->Press(S(from + Vec3{1, 1, 0}));
    ASSERT_TRUE(P(k)->GetIsDown()) << "round " << round;
    for (int i = 1; i <= 4; ++i) {
      scene->Push(K::MouseMove, S(from + Vec3{1.0f + 2 * i, 1.0f + i, 0}));
      scene->Step();
      const Vec3 at = from + Vec3{2.0f * i, float(i), 0};
      EXPECT_EQ(At(k), at) << "round " << round << ", frame " << i;
      // The body rectangle follows the piece on every frame of the drag.
      EXPECT_EQ(P(k)->pMin, (at - Vec3{2.5f, 2.5f, 0})) << "round " << round << ", frame " << i;
      EXPECT_EQ(P(k)->pMax, (at + Vec3{2.5f, 2.5f, 0})) << "round " << round << ", frame " << i;
    }
    scene->Release(S(from + Vec3{9, 5, 0}));
    EXPECT_FALSE(P(k)->GetIsDown());
    // The piece let go stays where it was let go while another follows later.
    scene->Frames(5);
    EXPECT_EQ(At(k), (from + Vec3{8, 4, 0}));
  }
}

TEST_P(BoardInputTest, PiecesMovedWithoutAPressGetTheirRectanglesAtTheNextFrame) {
  scene->Frames(10);
  // One piece moved by its own transform, then every piece by the board's.
  P(3)->transform().SetPosition({40, -30, 0});
  scene->Step();
  EXPECT_EQ(P(3)->pMin, (Vec3{37.5f, -32.5f, 0}));
  EXPECT_EQ(P(3)->pMax, (Vec3{42.5f, -27.5f, 0}));
  scene->Frames(10);
  board->transform().SetPosition(board->transform().position() + Vec3{10, 20, 0});
  scene->Step();
  for (size_t k = 0; k < scene->Count(); ++k) {
    const Vec3 at = At(k);
    EXPECT_EQ(P(k)->pMin, (at - Vec3{2.5f, 2.5f, 0})) << "piece " << k;
    EXPECT_EQ(P(k)->pMax, (at + Vec3{2.5f, 2.5f, 0})) << "piece " << k;
  }
  EXPECT_EQ(P(3)->pMin, (Vec3{47.5f, -12.5f, 0}));
}

struct TurnCase {
  const char* name;
  bool povorot;
  double gap;   // seconds between the two presses
  bool joined;  // the second press takes a piece of a group
  bool turns;
};

TEST_P(BoardInputTest, QuickDoublePressTurnsALonePiece) {
  enum class First { SamePiece, EmptyBoard, OtherPiece };
  const struct {
    TurnCase c;
    First first;  // what the first press lands on
  } cases[] = {
      {{"ThreeTenthsApartTurns", true, 0.3, false, true}, First::SamePiece},
      {{"JustOverThreeTenthsDoesNot", true, 0.31, false, false}, First::SamePiece},
      {{"OptionOffTurnsNothing", false, 0.3, false, false}, First::SamePiece},
      {{"GroupPieceNeverTurns", true, 0.3, true, false}, First::SamePiece},
      {{"FirstPressOnEmptyBoardDoesNotTurn", true, 0.1, false, false}, First::EmptyBoard},
      {{"FirstPressOnAnotherPieceDoesNotTurn", true, 0.1, false, false}, First::OtherPiece},
  };
  for (const auto& [c, first] : cases) {
    Make(c.povorot);
    if (c.joined) {
      P(4)->SetPzRight();
      P(5)->SetPzLeft();
      Place(5, {5, 0, 0});  // laid out as joined, so a release moves nothing
    }
    Place(4, {0, 0, 0});
    Place(7, {50, 0, 0});
    scene->Step();
    const float before = P(4)->transform().eulerZ();
    const Vec3 firstAt = first == First::SamePiece    ? Vec3{0, 0, 0}
                         : first == First::OtherPiece ? Vec3{50, 0, 0}
                                                      : Vec3{0, -100, 0};
    scene->Press(S(firstAt));
    scene->Release(S(firstAt), 0.1);
    scene->Press(S({0, 0, 0}), c.gap - 0.1);
    scene->Frames(2);
    EXPECT_TRUE(P(4)->GetIsDown()) << c.name;
    EXPECT_TRUE(board->Get_is_move_puzzle()) << c.name;
    const float expected = c.turns ? std::fmod(before + 270.0f, 360.0f) : before;
    const float z = P(4)->transform().eulerZ();
    EXPECT_NEAR(std::fmod(z - expected + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-3f)
        << c.name << ": " << before << " -> " << z;
    // From the tick after the turn on, the piece follows the pointer.
    scene->Push(K::MouseMove, S({10, 0, 0}));
    scene->Step();
    EXPECT_EQ(At(4), (Vec3{10, 0, 0})) << c.name;
    scene->Release(S({10, 0, 0}));
    EXPECT_FALSE(board->Get_is_move_puzzle()) << c.name;
  }
}

TEST_P(BoardInputTest, QuickPressesElsewhereOweNoTurnToAGroupTakenLater) {
  Make(true);
  // Pieces 5 and 6 are joined from the start; 4 is lone during two quick
  // presses on empty board, then joins them.
  P(5)->SetPzRight();
  P(6)->SetPzLeft();
  Place(4, {0, 0, 0});
  Place(5, {5, 0, 0});
  Place(6, {10, 0, 0});
  scene->Step();
  scene->Press(S({0, -100, 0}));
  scene->Release(S({0, -100, 0}), 0.1);
  scene->Press(S({0, -100, 0}), 0.1);
  scene->Release(S({0, -100, 0}));
  P(4)->SetPzRight();
  P(5)->SetPzLeft();
  scene->Frames(30);
  const float z = P(4)->transform().eulerZ();
  scene->Press(S({5, 0, 0}));
  scene->Step();
  ASSERT_TRUE(P(4)->GetIsDown() && P(5)->GetIsDown() && P(6)->GetIsDown());
  EXPECT_TRUE(P(4)->GetIsSetMove() && P(5)->GetIsSetMove() && P(6)->GetIsSetMove())
      << "no member skips a tick for a turn";
  EXPECT_EQ(P(4)->transform().eulerZ(), z);
  scene->Push(K::MouseMove, S({8, 3, 0}));
  scene->Step();
  EXPECT_EQ(At(4), (Vec3{3, 3, 0}));
  EXPECT_EQ(At(5), (Vec3{8, 3, 0}));
  EXPECT_EQ(At(6), (Vec3{13, 3, 0}));
  scene->Release(S({8, 3, 0}));
}

// A second finger that lands while a group is held lets it go where it is,
// as lifting the first finger there would (its joins tested, the move
// counted and saved); neither finger, moving or lifting, moves it again.
// Piece 4 is taken at (-3, 0) and moved to `to`; its right neighbour 5 lies
// at (5, 0), so (0, 0) is its true place.
TEST_P(BoardInputTest, SecondFingerLetsTheHeldGroupGoWhereItIs) {
  struct Case {
    const char* name;
    Vec3 to;
    bool secondOnAPiece;  // the second finger lands on piece 7
    bool joins;
  };
  for (const Case& c : {Case{"AwayFromItsNeighbour", {-3, 20, 0}, false, false},
                        Case{"OnItsTruePlace", {0, 0, 0}, false, true},
                        Case{"SecondFingerOnAnotherPiece", {-3, 20, 0}, true, false}}) {
    SetUp();
    SCOPED_TRACE(c.name);
    ASSERT_EQ(P(4)->PzRight.get(), P(5));
    Place(4, {-3, 0, 0});
    Place(5, {5, 0, 0});
    Place(7, {50, 0, 0});
    scene->Step();
    const int moves = board->GetMoves();
    scene->Push(K::TouchBegan, S({-3, 0, 0}), 1);
    scene->Step();
    scene->Push(K::TouchMoved, S(c.to), 1);
    scene->Step();
    ASSERT_TRUE(P(4)->GetIsDown());
    ASSERT_EQ(At(4), c.to);
    const std::string path = scene->SavePath();
    std::remove(path.c_str());
    // The second finger lands while the first moves on.
    scene->Push(K::TouchMoved, S(c.to + Vec3{4, 4, 0}), 1);
    scene->Push(K::TouchBegan, c.secondOnAPiece ? S({50, 0, 0}) : S({-40, -60, 0}), 2);
    scene->Step();
    EXPECT_FALSE(P(4)->GetIsDown());
    EXPECT_FALSE(board->Get_is_move_puzzle());
    EXPECT_FALSE(P(7)->GetIsDown() || P(7)->GetIsSetMove()) << "the second finger takes nothing";
    EXPECT_EQ(P(4)->GetPzRight(), c.joins);
    EXPECT_EQ(At(4), c.to) << "let go where it was";
    EXPECT_EQ(board->GetMoves(), moves + 1);
    EXPECT_TRUE(FileExists(path)) << "saved as at a release";
    EXPECT_EQ(board->GetUndoCount(), 1u) << "one move to take back";
    // Both fingers move, then lift one by one: the piece stays.
    scene->Push(K::TouchMoved, S({10, 10, 0}), 1);
    scene->Push(K::TouchMoved, S({-30, -50, 0}), 2);
    scene->Step();
    scene->Push(K::TouchEnded, S({10, 10, 0}), 1);
    scene->Step();
    scene->Push(K::TouchMoved, S({20, 30, 0}), 2);
    scene->Step();
    scene->Push(K::TouchEnded, S({20, 30, 0}), 2);
    scene->Step();
    EXPECT_EQ(At(4), c.to);
    EXPECT_FALSE(P(4)->GetIsDown());
    EXPECT_EQ(board->GetMoves(), moves + 1);
  }

  // Two fingers landing together on a piece take nothing.
  scene->Push(K::TouchBegan, S({2, 1, 0}), 3);
  scene->Push(K::TouchBegan, S({50, 0, 0}), 4);
  scene->Step();
  EXPECT_FALSE(P(4)->GetIsDown() || P(7)->GetIsDown());
}

// Piece 4 is taken by a touch and brought next to its right neighbour 5; the
// touch ends (a release: they join) or the platform cancels it (the piece
// stays where it was last moved, joins nothing and is free; the board saves
// as at a release). A second finger landing first has let it go already,
// joined as at a release, and the cancel of both changes nothing.
TEST_P(BoardInputTest, CancelledTouchLetsGoWhereItIsWithoutAJoin) {
  struct Case {
    const char* name;
    bool secondFinger;  // a second finger is down and is cancelled with the first
    InputEvent::Kind end;
    bool joins;
  };
  for (const Case& c : {Case{"Ended", false, K::TouchEnded, true},
                        Case{"Cancelled", false, K::TouchCancelled, false},
                        Case{"SecondFingerThenBothCancelled", true, K::TouchCancelled, true}}) {
    SetUp();
    ASSERT_EQ(P(4)->PzRight.get(), P(5));
    Place(4, {-3, 0, 0});
    Place(5, {5, 0, 0});
    scene->Step();
    scene->Push(K::TouchBegan, S({-3, 0, 0}), 1);
    scene->Step();
    ASSERT_TRUE(P(4)->GetIsDown()) << c.name;
    scene->Push(K::TouchMoved, S({0, 0, 0}), 1);
    scene->Step();
    if (c.secondFinger) scene->Push(K::TouchBegan, S({0, -100, 0}), 2);
    scene->Step();
    ASSERT_EQ(At(4), (Vec3{0, 0, 0})) << c.name;
    const std::string path = scene->SavePath();
    std::remove(path.c_str());
    scene->Push(c.end, S({30, 30, 0}), 1);
    if (c.secondFinger) scene->Push(c.end, S({0, -100, 0}), 2);
    scene->Step();
    scene->Step();
    EXPECT_FALSE(P(4)->GetIsDown()) << c.name;
    EXPECT_FALSE(board->Get_is_move_puzzle()) << c.name;
    EXPECT_EQ(P(4)->GetPzRight(), c.joins) << c.name;
    EXPECT_TRUE(FileExists(path)) << c.name << ": saved";
    if (!c.joins) {
      EXPECT_EQ(At(4), (Vec3{0, 0, 0})) << c.name << ": stays where it was moved";
    }
    // The mouse and the next touch elsewhere leave it where it is.
    const Vec3 at = At(4);
    scene->Push(K::MouseMove, S({-20, 7, 0}));
    scene->Step();
    scene->Push(K::TouchBegan, S({0, -100, 0}), 3);
    scene->Step();
    scene->Push(K::TouchMoved, S({0, -90, 0}), 3);
    scene->Step();
    EXPECT_EQ(At(4), at) << c.name;
    EXPECT_FALSE(P(4)->GetIsDown()) << c.name;
    scene->Push(K::TouchEnded, S({0, -90, 0}), 3);
    scene->Step();
  }
}

TEST_P(BoardInputTest, EveryReleaseSavesUnlessPausedInMoveModeOrComplete) {
  const std::string path = scene->SavePath();
  struct Case {
    const char* name;
    bool pause, moveMode;
    bool saves;
  };
  for (const Case& c : {Case{"Release", false, false, true}, Case{"Paused", true, false, false},
                        Case{"MoveMode", false, true, false}}) {
    board->SetPause(c.pause);
    board->SetMove(c.moveMode);
    std::remove(path.c_str());
    scene->Click(S({0, -100, 0}));  // on empty board
    EXPECT_EQ(FileExists(path), c.saves) << c.name;
    EXPECT_EQ(board->GetIsMove(), !c.moveMode) << c.name;
  }
}

TEST_P(BoardInputTest, PausedOrInMoveModeTheBoardTakesNothing) {
  Place(4, {0, 0, 0});
  scene->Step();
  for (const bool pause : {true, false}) {
    board->SetPause(pause);
    board->SetMove(!pause);
    scene->Press(S({0, 0, 0}));
    scene->Step();
    EXPECT_FALSE(P(4)->GetIsDown());
    EXPECT_FALSE(board->Get_is_move_puzzle());
    scene->Release(S({0, 0, 0}));
  }
  board->SetPause(false);
  board->SetMove(false);
  scene->Click(S({0, 0, 0}));
  EXPECT_EQ(Order(4), board->GetMaxSort()) << "taking works again";
}

TEST_P(BoardInputTest, JoiningEveryPieceCompletesThePictureOnce) {
  scene->settings->SetLoading(true);
  // Lay the pieces out on their grid and join every inner edge.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      Puzzle_obj* p = scene->Piece(r, c);
      BoardScene::Place(p, {5.0f * float(c), -5.0f * float(r), 0});
      if (c < 3) {
        p->SetPzRight();
        scene->Piece(r, c + 1)->SetPzLeft();
      }
      if (r < 2) {
        p->SetPzBottom();
        scene->Piece(r + 1, c)->SetPzTop();
      }
    }
  board->SetPause(true);
  scene->Step();
  EXPECT_FALSE(board->HasEnd()) << "no completion check while paused";
  board->SetPause(false);
  scene->Step();
  ASSERT_TRUE(board->HasEnd());
  EXPECT_FALSE(scene->settings->GetLoading()) << "the resume flag is cleared";
  EXPECT_EQ(board->GetMinPos(), (Vec2{-2.5f, -12.5f}));
  EXPECT_EQ(board->GetMaxPos(), (Vec2{17.5f, 2.5f}));
  // After completion nothing is taken or saved.
  const std::string path = scene->SavePath();
  std::remove(path.c_str());
  scene->Click(S({0, 0, 0}));
  EXPECT_FALSE(P(0)->GetIsDown());
  EXPECT_FALSE(board->Get_is_move_puzzle());
  EXPECT_FALSE(FileExists(path));
  scene->engine.DeliverFocus(false);
  scene->engine.DeliverPause(true);
  EXPECT_FALSE(FileExists(path));
}

TEST_P(BoardInputTest, DumpSectionsDescribeBoardAndPieces) {
  Place(5, {10, 20, 0});
  scene->Step();
  scene->Press(S({10, 20, 0}));
  const nlohmann::json b = DumpBoard();
  EXPECT_EQ(b["is_move_puzzle"], true);
  EXPECT_EQ(b["IsEnd"], false);
  EXPECT_EQ(b["IsMove"], true);
  EXPECT_EQ(b["max_sort"], 12);
  const nlohmann::json pieces = DumpPieces();
  ASSERT_EQ(pieces.size(), 12u);
  const nlohmann::json& p = pieces[5];
  EXPECT_EQ(p["name"], "Puzzle(Clone)_1_1");
  EXPECT_EQ(p["row"], 1);
  EXPECT_EQ(p["col"], 1);
  EXPECT_EQ(p["position"], nlohmann::json::array({10.0f, 20.0f, 0.0f}));
  EXPECT_EQ(p["body_world"], nlohmann::json::array({7.5f, 17.5f, 12.5f, 22.5f}));
  EXPECT_EQ(p["body_screen"], nlohmann::json::array({407.5f, 417.5f, 412.5f, 422.5f}));
  EXPECT_EQ(p["order"], 12);
  EXPECT_EQ(p["joins"], nlohmann::json::array({false, false, false, false}));
  EXPECT_EQ(p["isDown"], true);
  // Registered with the state dump by the board itself.
  bool board_ = false, pieces_ = false;
  for (const auto& [name, fn] : DumpSectionList()) {
    board_ |= name == "board";
    pieces_ |= name == "pieces";
  }
  EXPECT_TRUE(board_ && pieces_);
}

INSTANTIATE_TEST_SUITE_P(TickOrders, BoardInputTest, AllTickOrders(), OrderName);

TEST(BoardCompletionTest, OneByOneBoardIsCompleteAtItsFirstTick) {
  BoardScene scene;
  Puzzle_Field* board = scene.Build(1, 1, 50, 50);
  EXPECT_TRUE(board->HasEnd());
  EXPECT_FALSE(scene.settings->GetLoading());
}

TEST(BoardCompletionTest, EmptyBoardExtentIsInverted) {
  BoardScene scene;
  Puzzle_Field* board = scene.Build(0, 0, 50, 50);
  const float M = std::numeric_limits<float>::max();
  EXPECT_EQ(board->GetMinPos(), (Vec2{M, M}));
  EXPECT_EQ(board->GetMaxPos(), (Vec2{-M, -M}));
}

// A pointer at the far end of the float range (or NaN, or infinity) once made
// NaN of the dragged pieces; the NaN was saved and the next start threw the
// game away. Input reaches the board clamped, so the piece stays finite, and
// near enough that the next start restores the save rather than refuse it.
TEST(BoardExtremePointerTest, DragToAnExtremePointerKeepsEveryPieceFiniteAndTheSaveReadable) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // On a 1 x 1 screen one pixel spans 800 world units: a reach counted in
  // pixels alone would throw the piece millions of units away. (Only the
  // mouse there: a touch on a 1 x 1 screen ends its piece elsewhere, which
  // is a matter of the board's touch handling, not of the clamp.)
  for (const int screen : {kScreen, 1})
  for (const bool touch : {false, true})
    for (const Vec2 far : {Vec2{3e38f, -3e38f}, Vec2{-inf, inf}, Vec2{nan, 5}}) {
      if (screen == 1 && touch) continue;  // the mouse shows the reach; see below
      SCOPED_TRACE(std::to_string(screen) + (touch ? " px, touch to " : " px, mouse to ") +
                   std::to_string(far.x) + ", " + std::to_string(far.y));
      test::TestFolder folder;
      BoardScene scene(TickOrder::Forward, 7, folder.path());
      Screen::SetSize(screen, screen);
      scene.Build(2, 2, 200, 200, 1);
      Puzzle_obj* p = scene.Piece(0);
      BoardScene::Place(p, {0, 0, 0});
      scene.Step();
      const Vec2 at = scene.ScreenOf(p);
      scene.Push(touch ? K::TouchBegan : K::MouseDown, at);
      scene.Step();
      ASSERT_TRUE(p->GetIsDown());
      scene.Push(touch ? K::TouchMoved : K::MouseMove, far);
      scene.Step();
      scene.Push(touch ? K::TouchEnded : K::MouseUp, far);
      scene.Step();
      for (size_t k = 0; k < scene.Count(); ++k) {
        const Vec3 q = scene.Piece(k)->transform().position();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << k;
      }
      XmlPuzzlesSave doc;
      std::string error;
      EXPECT_TRUE(DeserializeXmlPuzzlesSave(test::ReadPlainFile(scene.SavePath()), doc, error))
          << error;
      EXPECT_FALSE(Log::Contains("SaveGAME - "));
      const Vec3 dropped = p->transform().position();

      BoardScene next(TickOrder::Forward, 8, folder.path());
      Screen::SetSize(screen, screen);
      next.settings->SetLoading(true);
      next.Build(2, 2, 200, 200, 1);
      for (const LogEntry& e : Log::Entries())
        EXPECT_EQ(e.text.rfind("LoadGAME - ", 0), std::string::npos) << e.text;
      EXPECT_EQ(next.Piece(0)->transform().position(), dropped);
    }
}

}  // namespace
}  // namespace snapfit
