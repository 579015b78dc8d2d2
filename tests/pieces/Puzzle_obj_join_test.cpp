// Joining at the release: the fifth-of-a-cell tolerances, the upright test,
// the layout of the joined group on the released piece's grid, the spreading
// of the draw order, and group walks as deep as a 10,000-piece board.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../board/BoardTestScene.h"

namespace snapfit {
namespace {

using namespace boardtest;

// A 2 x 2 board of 5 x 5 world-unit cells (100 x 100 px at 10 px per unit);
// on screen one unit is one pixel around the centre (400, 400).
class JoinTest : public ::testing::TestWithParam<TickOrder> {
 protected:
  void SetUp() override {
    scene.reset();  // one engine at a time
    scene = std::make_unique<BoardScene>(GetParam(), 17);
    scene->Build(2, 2, 100, 100, 10);
    // Every piece far from the others; the tests bring some together.
    Place(0, 0, {-100, 100, 0});
    Place(0, 1, {100, 100, 0});
    Place(1, 0, {-100, -100, 0});
    Place(1, 1, {100, -100, 0});
    scene->Frames(64);  // past the first second: no press counts as a double press
  }

  Puzzle_obj* P(int r, int c) const { return scene->Piece(r, c); }
  void Place(int r, int c, Vec3 at) { BoardScene::Place(P(r, c), at); }
  Vec3 At(int r, int c) const { return P(r, c)->transform().position(); }
  // Takes the piece under the screen point and lets it go where it was.
  void TakeAndRelease(Vec3 world) {
    const Vec2 s = scene->Screen(world);
    scene->Press(s);
    scene->Release(s);
  }

  std::unique_ptr<BoardScene> scene;
};

struct ToleranceCase {
  const char* name;
  int ar, ac;  // the piece taken and released at (0, 0)
  int nr, nc;  // its neighbour on the tested side
  Vec3 neighbour;
  bool joins;
};

// Cells are 5 x 5, so a fifth of a cell is exactly 1 unit.
const ToleranceCase kTolerances[] = {
    {"TopEdgeExactlyAFifthAbove", 1, 0, 0, 0, {0, 6, 0}, true},
    {"TopEdgeExactlyAFifthBelow", 1, 0, 0, 0, {0, 4, 0}, true},
    {"TopEdgeJustBeyond", 1, 0, 0, 0, {0, 6.001f, 0}, false},
    {"TopCentreExactlyAFifthAside", 1, 0, 0, 0, {1, 5, 0}, true},
    {"TopCentreJustBeyond", 1, 0, 0, 0, {-1.001f, 5, 0}, false},
    {"BottomEdgeExactlyAFifth", 0, 1, 1, 1, {0, -6, 0}, true},
    {"BottomEdgeJustBeyond", 0, 1, 1, 1, {0, -3.999f, 0}, false},
    {"LeftOffsetVerticallyByAFifth", 0, 1, 0, 0, {-5, 1, 0}, true},
    {"LeftOffsetVerticallyJustBeyond", 0, 1, 0, 0, {-5, -1.001f, 0}, false},
    {"LeftEdgeExactlyAFifth", 0, 1, 0, 0, {-4, 0, 0}, true},
    {"LeftEdgeJustBeyond", 0, 1, 0, 0, {-6.001f, 0, 0}, false},
    {"RightEdgeExactlyAFifth", 1, 0, 1, 1, {6, 0, 0}, true},
    {"RightEdgeJustBeyond", 1, 0, 1, 1, {3.999f, 0, 0}, false},
};

bool Joined(const Puzzle_obj* a, const Puzzle_obj* n) {
  if (a->PzTop.get() == n) return a->GetPzTop() && n->GetPzBottom();
  if (a->PzBottom.get() == n) return a->GetPzBottom() && n->GetPzTop();
  if (a->PzLeft.get() == n) return a->GetPzLeft() && n->GetPzRight();
  return a->GetPzRight() && n->GetPzLeft();
}

TEST_P(JoinTest, NeighbourJoinsWithinAFifthOfACell) {
  for (const ToleranceCase& t : kTolerances) {
    SetUp();
    Puzzle_obj* a = P(t.ar, t.ac);
    Puzzle_obj* n = P(t.nr, t.nc);
    Place(t.ar, t.ac, {0, 0, 0});
    Place(t.nr, t.nc, t.neighbour);
    scene->Step();
    TakeAndRelease({0, 0, 0});
    EXPECT_EQ(Joined(a, n), t.joins) << t.name;
    EXPECT_EQ(a->transform().position(), (Vec3{0, 0, 0})) << t.name << ": the released piece stays";
    if (t.joins) {
      // Laid exactly one cell away on the released piece's grid.
      const Vec3 cell{float(t.nc - t.ac) * 5, float(t.ar - t.nr) * 5, 0};
      EXPECT_EQ(n->transform().position(), cell) << t.name;
      for (const auto* r : {&n->SR, &n->SrTopOut, &n->SrBottomOut, &n->SrLeftOut, &n->SrRightOut})
        EXPECT_EQ((*r)->sortingOrder(), a->SR->sortingOrder()) << t.name;
    } else {
      EXPECT_EQ(n->transform().position(), t.neighbour) << t.name;
      EXPECT_FALSE(n->GetPzTop() || n->GetPzBottom() || n->GetPzLeft() || n->GetPzRight());
    }
  }
}

// A rotation the engine reads as exactly `degrees` for the two bounds of the
// upright test (searched among the float neighbours of the quaternion, since
// the conversions round), else the plain rotation.
Quat Rotation(float degrees) {
  const Quat q0 = Quat::FromEulerZ(degrees);
  if (degrees != 45 && degrees != 315) return q0;
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j) {
      Quat q = q0;
      for (int k = 0; k < std::abs(i); ++k) q.z = std::nextafter(q.z, i < 0 ? -2.0f : 2.0f);
      for (int k = 0; k < std::abs(j); ++k) q.w = std::nextafter(q.w, j < 0 ? -2.0f : 2.0f);
      if (q.EulerZ() == degrees) return q;
    }
  ADD_FAILURE() << "no quaternion reads as " << degrees;
  return q0;
}

struct UprightCase {
  const char* name;
  float piece, neighbour;  // z angles in degrees
  bool joins;
};

const UprightCase kUpright[] = {
    {"PieceAt45", 45, 0, true},
    {"PieceAt315", 315, 0, true},
    {"NeighbourAt45", 0, 45, true},
    {"PieceJustPast45", 45.01f, 0, false},
    {"PieceJustBefore315", 314.99f, 0, false},
    {"PieceTurnedAQuarter", 270, 0, false},
    {"NeighbourTurnedAQuarter", 0, 90, false},
};

TEST_P(JoinTest, OnlyUprightPiecesJoinAndTheyAreSetExactlyUpright) {
  for (const UprightCase& t : kUpright) {
    SetUp();
    Puzzle_obj* a = P(1, 0);
    Puzzle_obj* n = P(0, 0);
    Place(1, 0, {0, 0, 0});
    Place(0, 0, {0, 5, 0});
    a->transform().SetRotation(Rotation(t.piece));
    n->transform().SetRotation(Rotation(t.neighbour));
    scene->Step();
    TakeAndRelease({0, 0, 0});
    EXPECT_EQ(Joined(a, n), t.joins) << t.name;
    const bool aUpright = t.piece <= 45 || t.piece >= 315;
    const bool nTested = aUpright;  // a turned piece tests no neighbour
    const bool nUpright = t.neighbour <= 45 || t.neighbour >= 315;
    if (aUpright) {
      EXPECT_EQ(a->transform().rotation(), Quat::Identity()) << t.name;
    } else {
      EXPECT_NEAR(a->transform().eulerZ(), t.piece, 1e-3f) << t.name << ": left as it was";
    }
    if (nTested && nUpright) {
      EXPECT_EQ(n->transform().rotation(), Quat::Identity()) << t.name;
    } else {
      EXPECT_NEAR(n->transform().eulerZ(), t.neighbour, 1e-3f) << t.name;
    }
  }
}

TEST_P(JoinTest, JoinedNeighboursWholeGroupIsLaidOnTheReleasedPiecesGrid) {
  Puzzle_obj* tl = P(0, 0);
  Puzzle_obj* tr = P(0, 1);
  Puzzle_obj* bl = P(1, 0);
  // The top row is a group of its own, a little off any grid.
  tl->SetPzRight();
  tr->SetPzLeft();
  Place(0, 0, {0.5f, 5.7f, 0});
  Place(0, 1, {5.8f, 5.9f, 0});
  Place(1, 0, {0, 0, 0});
  tr->SR->SetSortingOrder(2);
  scene->Step();
  TakeAndRelease({0, 0, 0});
  ASSERT_TRUE(Joined(bl, tl));
  EXPECT_FALSE(Joined(tr, P(1, 1)));
  EXPECT_EQ(bl->transform().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(tl->transform().position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(tr->transform().position(), (Vec3{5, 5, 0}));
  EXPECT_EQ(P(1, 1)->transform().position(), (Vec3{100, -100, 0}));

  // The newly joined piece took the released piece's order; its former
  // partner keeps its own until the group is next taken.
  const int top = scene->board->GetMaxSort();
  EXPECT_EQ(bl->SR->sortingOrder(), top);
  EXPECT_EQ(tl->SR->sortingOrder(), top);
  EXPECT_EQ(tl->SrRightOut->sortingOrder(), top);
  EXPECT_EQ(tr->SR->sortingOrder(), 2);

  TakeAndRelease({5, 5, 0});  // take the group by its right piece
  for (const Puzzle_obj* p : {tl, tr, bl})
    for (const auto* r : {&p->SR, &p->SrTopOut, &p->SrBottomOut, &p->SrLeftOut, &p->SrRightOut})
      EXPECT_EQ((*r)->sortingOrder(), top) << p->gameObject().name();
  EXPECT_NE(P(1, 1)->SR->sortingOrder(), top);
}

TEST_P(JoinTest, EveryMemberOfAReleasedGroupJoinsItsNeighbours) {
  Puzzle_obj* bl = P(1, 0);
  Puzzle_obj* br = P(1, 1);
  bl->SetPzRight();
  br->SetPzLeft();
  Place(1, 0, {0, 0, 0});
  Place(1, 1, {5, 0, 0});
  Place(0, 1, {5.6f, 5.4f, 0});  // above the member that is not under the pointer
  scene->Step();
  TakeAndRelease({0, 0, 0});
  EXPECT_TRUE(Joined(br, P(0, 1)));
  EXPECT_EQ(P(0, 1)->transform().position(), (Vec3{5, 5, 0}));
  EXPECT_FALSE(Joined(bl, P(0, 0)));
}

TEST_P(JoinTest, OrderWalkStopsAtNeighboursThatAlreadyCarryTheOrder) {
  Puzzle_obj* tl = P(0, 0);
  Puzzle_obj* tr = P(0, 1);
  tl->SetPzRight();
  tr->SetPzLeft();
  tr->SR->SetSortingOrder(7);
  tr->SrTopOut->SetSortingOrder(1);
  tl->SetOrderId(7);
  for (const auto* r : {&tl->SR, &tl->SrTopOut, &tl->SrBottomOut, &tl->SrLeftOut, &tl->SrRightOut})
    EXPECT_EQ((*r)->sortingOrder(), 7);
  EXPECT_EQ(tr->SrTopOut->sortingOrder(), 1) << "the neighbour was not visited";
  tl->SetOrderId(8);
  EXPECT_EQ(tr->SrTopOut->sortingOrder(), 8) << "a different order is spread";
}

INSTANTIATE_TEST_SUITE_P(TickOrders, JoinTest, AllTickOrders(), OrderName);

// ---- Completion test -----------------------------------------------------------

TEST(HasAllJoinTest, SidesAreCompleteWhenJoinedToANeighbourOrHavingNone) {
  BoardScene scene;
  scene.Build(2, 2, 100, 100, 10);
  Puzzle_obj* tl = scene.Piece(0, 0);
  Puzzle_obj* tr = scene.Piece(0, 1);
  Puzzle_obj* bl = scene.Piece(1, 0);
  EXPECT_FALSE(tl->HasAllJoin()) << "two unjoined neighbours";
  tl->SetPzRight();
  tr->SetPzLeft();
  EXPECT_FALSE(tl->HasAllJoin()) << "one unjoined neighbour";
  tl->SetPzBottom();
  bl->SetPzTop();
  EXPECT_TRUE(tl->HasAllJoin()) << "a corner joined to both neighbours";
  tl->SetPzTop();
  EXPECT_FALSE(tl->HasAllJoin()) << "a join claimed on a side without neighbour";

  BoardScene single;
  single.Build(1, 1, 50, 50);
  EXPECT_TRUE(single.Piece(0, 0)->HasAllJoin()) << "no neighbours at all";
}

// ---- Walks as deep as the board --------------------------------------------------

// Pieces made directly, without a board: one per object, each with a body
// renderer, a 1 x 1 unit body and links as given.
class PieceChain {
 public:
  explicit PieceChain(size_t n) {
    auto tex = Texture::Create(10, 10);
    body = Sprite::Create(tex, Rect{0, 0, 10, 10}, {0.5f, 0.5f}, 10);
    pieces.reserve(n);
    for (size_t k = 0; k < n; ++k) {
      SceneObject* o = engine.CreateObject("p" + std::to_string(k));
      auto* sr = o->AddComponent<SpriteRenderer>();
      auto* p = o->AddComponent<Puzzle_obj>();
      p->SR = sr;
      p->Sp = body;
      pieces.push_back(p);
    }
  }
  static void JoinHorizontally(Puzzle_obj* left, Puzzle_obj* right) {
    left->PzRight = right;
    right->PzLeft = left;
    left->SetPzRight();
    right->SetPzLeft();
  }
  static void JoinVertically(Puzzle_obj* top, Puzzle_obj* bottom) {
    top->PzBottom = bottom;
    bottom->PzTop = top;
    top->SetPzBottom();
    bottom->SetPzTop();
  }

  Engine engine;
  std::shared_ptr<Sprite> body;
  std::vector<Puzzle_obj*> pieces;
};

// Runs `fn` on a thread with a 256 KiB stack: a walk that recursed once per
// piece would overflow it long before 10,000 pieces.
void OnSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto* arg = new std::function<void()>(fn);
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* a) -> void* {
                  auto* f = static_cast<std::function<void()>*>(a);
                  (*f)();
                  delete f;
                  return nullptr;
                },
                arg),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(GroupWalkTest, TenThousandPieceChainIsWalkedWithoutDeepRecursion) {
  const size_t n = 10000;
  PieceChain chain(n);
  for (size_t k = 0; k + 1 < n; ++k)
    PieceChain::JoinHorizontally(chain.pieces[k], chain.pieces[k + 1]);
  Puzzle_obj* middle = chain.pieces[n / 2];
  OnSmallStack([&] {
    middle->SetMove();
    middle->SetDeltaMouse({0, 0, 0});
    middle->SetOrderId(3);
    chain.pieces.front()->SetPos({0, 0, 0});
  });
  size_t wrong = 0;
  for (size_t k = 0; k < n; ++k) {
    const Puzzle_obj* p = chain.pieces[k];
    if (!p->GetIsDown() || !p->GetIsSetMove() || p->SR->sortingOrder() != 3 ||
        !(p->transform().position() == Vec3{float(k), 0, 0}) || !p->HasAllJoin())
      ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(GroupWalkTest, FullyJoinedGridWithCyclesIsLaidOutOnce) {
  const int side = 100;
  PieceChain grid(size_t(side) * side);
  auto at = [&](int r, int c) { return grid.pieces[size_t(r * side + c)]; };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      if (c + 1 < side) PieceChain::JoinHorizontally(at(r, c), at(r, c + 1));
      if (r + 1 < side) PieceChain::JoinVertically(at(r, c), at(r + 1, c));
      // Scattered: only the walk puts them in their grid places.
      BoardScene::Place(at(r, c), {float(c * 7 % 13), float(r * 5 % 11), 1});
    }
  OnSmallStack([&] {
    at(side - 1, side - 1)->SetPos({0, 0, 0});
    at(0, 0)->SetOrderId(9);
  });
  size_t wrong = 0;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const Vec3 expected{float(c - (side - 1)), float((side - 1) - r), 0};
      if (!(at(r, c)->transform().position() == expected) || at(r, c)->SR->sortingOrder() != 9)
        ++wrong;
    }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace snapfit
