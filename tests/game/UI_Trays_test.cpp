// The sorting trays on the game screen, driven through the input path as a
// player would: the strip opens from the aid bar; a piece dragged onto it by
// touch or the mouse goes in (a group of up to four as loose pieces, a
// bigger one goes back), one dragged out comes onto the table where the
// finger lets go; a double tap sends a piece to the middle of the view;
// "Edges in" and "Sort" fill and order a tray; every one of these is one
// undo step; the wheel scrolls the strip and does not zoom; the trays come
// back after a restart; a game that never used them writes no trays file.
#include "game/UI_Trays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameScreenTestKit.h"
#include "TickOrders.h"
#include "board/PieceColour.h"
#include "board/TraySave.h"
#include "game/GAME.h"
#include "pieces/Puzzle_obj.h"
#include "platform/gfx/Texture.h"
#include "platform/input/TextInput.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/ui/Text.h"

namespace snapfit {
namespace {

using namespace screentest;

const std::string kToggle = "GameCanvas/AidBar/Trays";
const std::string kArea = "GameCanvas/TrayArea";
const std::string kTab2 = "GameCanvas/TrayArea/Tab2";
const std::string kEdgesIn = "GameCanvas/TrayArea/EdgesIn";
const std::string kSort = "GameCanvas/TrayArea/Sort";
const std::string kNamePanel = "GameCanvas/PanelTrayName";
const std::string kSaveName = "GameCanvas/PanelTrayName/Card/SaveName";
using TI = TextInputEvent::Kind;

// Every case in every tick order of the engine.
class UI_TraysTest : public GameScreenTest, public ::testing::WithParamInterface<TickOrder> {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    engine.SetTickOrder(GetParam(), 11);
  }
  void TearDown() override {
    TextInput::Stop();
    GameScreenTest::TearDown();
  }
  void OpenSettled(std::vector<Vec2> grids = {{3, 3}, {3, 3}, {3, 3}}) {
    Choice c;
    c.grids = std::move(grids);
    Open(c);
    Frames(4);
  }
  void OpenStrip() {
    Tap(kToggle);
    Frames(2);
    ASSERT_TRUE(board->GetStrip().Shown());
  }
  // A touch drag in steps, as a finger moves.
  void TouchDrag(Vec2 from, Vec2 to) {
    engine.PushInput({K::TouchBegan, from, 0});
    Step();
    for (int k = 1; k <= 4; ++k) {
      engine.PushInput({K::TouchMoved, from + (to - from) * (float(k) / 4), 0});
      Step();
    }
    engine.PushInput({K::TouchEnded, to, 0});
    Step();
    Step();
  }
  void TouchTap(Vec2 at) {
    engine.PushInput({K::TouchBegan, at, 0});
    Step();
    engine.PushInput({K::TouchEnded, at, 0});
    Step();
  }
  int IndexOf(const ListPuzzle* p) { return int(p - board->GetPuzzles().data()); }
  Vec2 SlotsCentre() {
    const Rect r = board->GetStrip().Slots();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  Vec2 FirstSlot() { return board->GetStrip().SlotCentre(board->GetTrays().Current(), 0); }
  // A point of the table well above the strip.
  Vec2 TablePoint() {
    const Rect b = board->GetStrip().Back();
    return {float(Screen::width()) / 2, b.y + b.height + 120};
  }
  // Lays pieces `group` of a 3 x 3 board at their places beside each other
  // in the middle of the screen and nudges each, so they join (joins come
  // with a drag's release).
  void JoinAtTheMiddle(const std::vector<int>& group) {
    const std::vector<ListPuzzle>& ps = board->GetPuzzles();
    const Vec2 cell = ps[0].po->Sp->bounds().size();
    const Vec3 at = Camera::main()->ScreenToWorldPoint(
        {float(Screen::width()) / 2, float(Screen::height()) * 0.5f, 0});
    for (int k : group) {
      ps[size_t(k)].go->transform().SetPosition(
          {at.x + cell.x * float(k % 3), at.y - cell.y * float(k / 3), 0});
      ps[size_t(k)].po->UpdPoints();
    }
    for (int k : group) {
      const Vec2 s = ScreenCentreOf(ps[size_t(k)]);
      Drag(s, s + Vec2{1, 0});
    }
  }
  bool Stowed(int i) { return board->GetPuzzles()[size_t(i)].po->IsStowed(); }
  Vec3 Local(int i) { return board->GetPuzzles()[size_t(i)].go->transform().localPosition(); }
  void Flush() {
    BackgroundWriter::Global().Flush();
    Frames(2);
  }
};

TEST_P(UI_TraysTest, ControlsAreAFingertipWideOnEveryScreenAndCoverNoOther) {
  OpenSettled();
  OpenStrip();
  const std::vector<std::string> controls = {"GameCanvas/AidBar/Undo",
                                             "GameCanvas/AidBar/Preview",
                                             "GameCanvas/AidBar/Edges",
                                             "GameCanvas/AidBar/Find",
                                             kToggle,
                                             "GameCanvas/TrayArea/Tab1",
                                             kTab2,
                                             "GameCanvas/TrayArea/Tab3",
                                             "GameCanvas/TrayArea/Tab4",
                                             kEdgesIn,
                                             kSort};
  struct Size {
    const char* name;
    int w, h;
  };
  for (const Size s : {Size{"Phone360", 360, 640}, Size{"Phone412", 412, 915},
                       Size{"Landscape", 1280, 720}, Size{"Smallest", 320, 480}}) {
    Screen::SetSize(s.w, s.h);
    UpdateUiLayout();
    Frames(1);
    std::vector<Rect> rects;
    for (const std::string& p : controls) rects.push_back(UiScreenRectOf(*Find(p)));
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& a = rects[i];
      if (s.w >= 360) {
        EXPECT_GE(a.width, 47.5f) << s.name << ": " << controls[i];
        EXPECT_GE(a.height, 47.5f) << s.name << ": " << controls[i];
      }
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= float(s.w) &&
                  a.y + a.height <= float(s.h))
          << s.name << ": " << controls[i] << " on the screen";
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const Rect& b = rects[j];
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << s.name << ": " << controls[i] << " covers " << controls[j];
      }
    }
    // The strip covers none of the aid bar's buttons.
    const Rect back = board->GetStrip().Back();
    for (size_t i = 0; i < 5; ++i) {
      const Rect& a = rects[i];
      const bool apart = a.x + a.width <= back.x || back.x + back.width <= a.x ||
                         a.y + a.height <= back.y || back.y + back.height <= a.y;
      EXPECT_TRUE(apart) << s.name << ": the strip covers " << controls[i];
    }
  }
}

TEST_P(UI_TraysTest, AGameThatNeverUsesTraysWritesNoTraysFile) {
  OpenSettled();
  const ListPuzzle* piece = FreePiece({30, 20});
  ASSERT_NE(piece, nullptr);
  Drag(ScreenCentreOf(*piece), ScreenCentreOf(*piece) + Vec2{30, 20});
  engine.DeliverPause(true);
  Flush();
  EXPECT_TRUE(FileExists(Puzzle_Field::SavePath()));
  EXPECT_FALSE(FileExists(TraySave::Path()));
  EXPECT_FALSE(Shown(kArea)) << "the strip starts folded";
}

TEST_P(UI_TraysTest, ByTouchAPieceGoesInAndComesOutEachOneUndoStep) {
  OpenSettled();
  OpenStrip();
  const ListPuzzle* piece = FreePiece({0, 0});
  ASSERT_NE(piece, nullptr);
  const int i = IndexOf(piece);
  const Vec3 place = Local(i);
  const size_t undo0 = board->GetUndoCount();
  TouchDrag(ScreenCentreOf(*piece), SlotsCentre());
  ASSERT_EQ(board->GetTrays().TrayOf(i), 0);
  EXPECT_TRUE(Stowed(i));
  EXPECT_EQ(Local(i), place) << "a tray piece keeps its place on the board";
  EXPECT_EQ(board->GetUndoCount(), undo0 + 1);
  // Undo takes it back onto the table.
  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(board->GetTrays().TrayOf(i), -1);
  EXPECT_FALSE(Stowed(i));
  // In again, then dragged out across the strip onto the table.
  TouchDrag(ScreenCentreOf(*piece), SlotsCentre());
  ASSERT_EQ(board->GetTrays().TrayOf(i), 0);
  const size_t undo1 = board->GetUndoCount();
  const Vec2 to{FirstSlot().x, TablePoint().y};
  TouchDrag(FirstSlot(), to);
  EXPECT_EQ(board->GetTrays().TrayOf(i), -1);
  EXPECT_FALSE(Stowed(i));
  const Vec2 at = ScreenCentreOf(*piece);
  EXPECT_NEAR(at.x, to.x, 2.0f);
  EXPECT_GT(at.y, to.y) << "let go above the finger, lifted as any touch drag";
  EXPECT_EQ(board->GetUndoCount(), undo1 + 1);
  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(board->GetTrays().TrayOf(i), 0);
  EXPECT_TRUE(Stowed(i));
  EXPECT_EQ(Local(i), place);
}

TEST_P(UI_TraysTest, ByMouseAPieceGoesInAndOutAndTheWheelScrollsWithoutZooming) {
  OpenSettled({{8, 6}, {8, 6}, {8, 6}});
  OpenStrip();
  const ListPuzzle* piece = FreePiece({0, 0});
  ASSERT_NE(piece, nullptr);
  const int i = IndexOf(piece);
  Drag(ScreenCentreOf(*piece), SlotsCentre());
  ASSERT_EQ(board->GetTrays().TrayOf(i), 0);
  Drag(FirstSlot(), TablePoint());
  EXPECT_EQ(board->GetTrays().TrayOf(i), -1);
  const Vec2 at = ScreenCentreOf(*piece);
  EXPECT_NEAR(at.x, TablePoint().x, 2.0f);
  EXPECT_NEAR(at.y, TablePoint().y, 2.0f) << "the mouse has no lift";
  // Enough pieces to scroll: every edge piece.
  Tap(kEdgesIn);
  const int count = int(board->GetTrays().Pieces(0).size());
  ASSERT_GT(count, 10);
  const float size = Camera::main()->orthographicSize;
  engine.PushInput({K::MouseMove, SlotsCentre(), 0});
  engine.PushInput({K::Wheel, SlotsCentre(), 0, -3});
  Frames(3);
  EXPECT_GT(board->GetStrip().Scroll(0), 0);
  EXPECT_EQ(Camera::main()->orthographicSize, size) << "the wheel over the strip does not zoom";
  // One finger along the strip scrolls back.
  const float scrolled = board->GetStrip().Scroll(0);
  TouchDrag(SlotsCentre(), SlotsCentre() + Vec2{60, 0});
  EXPECT_LT(board->GetStrip().Scroll(0), scrolled);
  EXPECT_EQ(int(board->GetTrays().Pieces(0).size()), count) << "a scroll takes nothing out";
}

TEST_P(UI_TraysTest, EdgesInSortAndMovesBetweenTraysAreOneUndoStepEach) {
  OpenSettled();
  OpenStrip();
  const size_t undo0 = board->GetUndoCount();
  Tap(kEdgesIn);
  ASSERT_EQ(board->GetTrays().Pieces(0).size(), 8u)
      << "every piece of a 3 x 3 board but the middle";
  EXPECT_EQ(board->GetUndoCount(), undo0 + 1);
  EXPECT_EQ(board->GetTrays().TrayOf(4), -1);
  // Find leaves the tray pieces where they are.
  std::vector<Vec3> before;
  for (int k = 0; k < 9; ++k) before.push_back(Local(k));
  game->FindPieces({-0.01f, -0.01f}, {0.01f, 0.01f});
  for (int k = 0; k < 9; ++k) {
    if (k != 4) {
      EXPECT_EQ(Local(k), before[size_t(k)]) << k;
    }
  }
  EXPECT_EQ(board->GatherEdges(), 0) << "Edges leaves the tray's edge pieces in it";
  // Sort orders the tray by colour, also once the GL renderer has freed the
  // pictures' CPU pixels (the CPU renderer here keeps them).
  std::vector<float> key;
  for (const ListPuzzle& p : board->GetPuzzles()) key.push_back(ColourOrder(MeanColour(*p.po)));
  std::set<float> distinct(key.begin(), key.end());
  ASSERT_GT(distinct.size(), 4u) << "colours to sort by";
  for (const ListPuzzle& p : board->GetPuzzles())
    EXPECT_FALSE(p.po->Sp->texture()->pixelsReleased()) << "drawn by the CPU renderer";
  for (const ListPuzzle& p : board->GetPuzzles()) {
    Texture& picture = *p.po->Sp->texture();
    picture.Uploaded();
    EXPECT_TRUE(picture.pixelsReleased()) << "a picture page gives its pixels up once uploaded";
    EXPECT_FALSE(p.po->Alpha->texture()->pixelsReleased()) << "the masks stay for hit tests";
  }
  const std::vector<int32_t> unsorted = board->GetTrays().Pieces(0);
  const size_t undo1 = board->GetUndoCount();
  Tap(kSort);
  const std::vector<int32_t> sorted = board->GetTrays().Pieces(0);
  ASSERT_EQ(sorted.size(), unsorted.size());
  EXPECT_NE(sorted, unsorted);
  for (size_t k = 1; k < sorted.size(); ++k)
    EXPECT_LE(key[size_t(sorted[k - 1])], key[size_t(sorted[k])]);
  EXPECT_EQ(board->GetUndoCount(), undo1 + 1);
  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(board->GetTrays().Pieces(0), unsorted);
  // To the second tray and back by undo.
  const int moved = unsorted.front();
  ASSERT_TRUE(board->PutInTray(moved, 1));
  EXPECT_EQ(board->GetTrays().TrayOf(moved), 1);
  Tap(kTab2);
  EXPECT_EQ(board->GetTrays().Current(), 1);
  ASSERT_TRUE(board->Undo());
  EXPECT_EQ(board->GetTrays().TrayOf(moved), 0);
  // Undo of Find, then of Edges in, which puts all of them back on the table.
  ASSERT_TRUE(board->Undo());
  ASSERT_TRUE(board->Undo());
  for (int k = 0; k < 9; ++k) EXPECT_FALSE(Stowed(k)) << k;
}

TEST_P(UI_TraysTest, APairLetGoOnTheStripGoesInUnjoinedAtItsPlace) {
  OpenSettled({{2, 2}, {2, 2}, {2, 2}});
  // Pieces 0 and 1 joined, well above the strip.
  const ListPuzzle& a = board->GetPuzzles()[0];
  const ListPuzzle& b = board->GetPuzzles()[1];
  const Vec2 cell = a.po->Sp->bounds().size();
  const Vec3 at = Camera::main()->ScreenToWorldPoint(
      {float(Screen::width()) / 2, float(Screen::height()) * 0.6f, 0});
  a.go->transform().SetPosition({at.x, at.y, 0});
  a.po->UpdPoints();
  b.go->transform().SetPosition({at.x + cell.x, at.y, 0});
  b.po->UpdPoints();
  Drag(ScreenCentreOf(b), ScreenCentreOf(b) + Vec2{1, 0});
  ASSERT_TRUE(a.po->GetPzRight());
  OpenStrip();
  const Vec3 wasA = a.go->transform().position(), wasB = b.go->transform().position();
  TouchDrag(ScreenCentreOf(a), SlotsCentre());
  EXPECT_EQ(board->GetTrays().TrayOf(0), 0);
  EXPECT_EQ(board->GetTrays().TrayOf(1), 0);
  EXPECT_EQ(a.go->transform().position(), wasA);
  EXPECT_EQ(b.go->transform().position(), wasB);
  EXPECT_FALSE(a.po->GetPzRight()) << "loose in the tray";
  EXPECT_FALSE(b.po->GetPzLeft()) << "loose in the tray";
}

// A small group let go on the strip goes in as loose pieces, in reading
// order at the drop point, as one undo step that gives the joins back; a
// group bigger than the limit goes back; the trays and the unjoined pieces
// come back after a restart and the picture can still be finished.
TEST_P(UI_TraysTest, ASmallGroupGoesInAsLoosePiecesInReadingOrder) {
  struct Case {
    const char* name;
    std::vector<int> group;  // in a 3 x 3 board, in reading order
    bool touch;
  };
  const std::vector<Case> cases = {
      {"two side by side, by touch", {0, 1}, true},
      {"two one above the other, by mouse", {1, 4}, false},
      {"four in a square, by touch", {0, 1, 3, 4}, true},
      {"four in a T, by mouse", {0, 1, 2, 4}, false},
      {"five, too many: back where taken", {0, 1, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSettled();
    const std::vector<ListPuzzle>& ps = board->GetPuzzles();
    JoinAtTheMiddle(c.group);
    std::vector<uint8_t> joins;
    std::vector<Vec3> places;
    for (int k : c.group) {
      const Puzzle_obj& po = *ps[size_t(k)].po;
      joins.push_back(uint8_t(po.GetPzTop() | po.GetPzBottom() << 1 | po.GetPzLeft() << 2 |
                              po.GetPzRight() << 3));
      places.push_back(Local(k));
      ASSERT_NE(joins.back(), 0) << k << " is joined";
    }
    OpenStrip();
    // One loose piece in the tray first: the group goes in at the drop point.
    ASSERT_TRUE(board->PutInTray(c.group.front() == 0 ? 6 : 0, 0));
    const int other = board->GetTrays().Pieces(0).front();
    const size_t undo0 = board->GetUndoCount();
    const Vec2 from = ScreenCentreOf(ps[size_t(c.group.front())]);
    if (c.touch) {
      TouchDrag(from, FirstSlot());
    } else {
      Drag(from, FirstSlot());
    }
    const bool goesIn = c.group.size() <= Puzzle_Field::kTrayGroupMax;
    for (size_t n = 0; n < c.group.size(); ++n) {
      const int k = c.group[n];
      const Puzzle_obj& po = *ps[size_t(k)].po;
      EXPECT_EQ(board->GetTrays().TrayOf(k), goesIn ? 0 : -1) << k;
      EXPECT_EQ(Stowed(k), goesIn) << k;
      EXPECT_EQ(Local(k), places[n]) << k << ": back at its place";
      EXPECT_EQ(po.GetPzTop() || po.GetPzBottom() || po.GetPzLeft() || po.GetPzRight(), !goesIn)
          << k << ": loose in a tray, joined on the table";
    }
    if (!goesIn) {
      EXPECT_EQ(board->GetTrays().Pieces(0), std::vector<int32_t>{other});
      EXPECT_EQ(board->GetUndoCount(), undo0);
      continue;
    }
    std::vector<int32_t> order{other};
    order.insert(order.end(), c.group.begin(), c.group.end());
    EXPECT_EQ(board->GetTrays().Pieces(0), order) << "in reading order, past the slot let go on";
    EXPECT_EQ(board->GetUndoCount(), undo0 + 1) << "one undo step";

    // Undo gives the group back, joins and all, on the table.
    ASSERT_TRUE(board->Undo());
    EXPECT_EQ(board->GetTrays().Pieces(0), std::vector<int32_t>{other});
    for (size_t n = 0; n < c.group.size(); ++n) {
      const int k = c.group[n];
      const Puzzle_obj& po = *ps[size_t(k)].po;
      EXPECT_FALSE(Stowed(k)) << k;
      EXPECT_EQ(Local(k), places[n]) << k;
      EXPECT_EQ(uint8_t(po.GetPzTop() | po.GetPzBottom() << 1 | po.GetPzLeft() << 2 |
                        po.GetPzRight() << 3),
                joins[n])
          << k << ": joined again";
    }

    // In again, then a restart: the trays and the loose pieces come back.
    TouchDrag(ScreenCentreOf(ps[size_t(c.group.front())]), FirstSlot());
    ASSERT_EQ(board->GetTrays().Pieces(0), order);
    engine.DeliverPause(true);
    Flush();
    engine.LoadScene(kGameScene);
    Step();
    Refresh();
    Frames(3);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetTrays().Pieces(0), order);
    for (int k : c.group) {
      const Puzzle_obj& po = *board->GetPuzzles()[size_t(k)].po;
      EXPECT_TRUE(Stowed(k)) << k;
      EXPECT_FALSE(po.GetPzTop() || po.GetPzBottom() || po.GetPzLeft() || po.GetPzRight()) << k;
    }

    // Every piece onto its place in the picture, the tray's taken out: solved.
    const Sprite::Bounds place = board->GetPicturePlace();
    const Vec2 third = place.size() * (1.0f / 3);
    for (int k = 0; k < 9; ++k) {
      const Vec3 to{place.min.x + third.x * (float(k % 3) + 0.5f),
                    place.max.y - third.y * (float(k / 3) + 0.5f), 0};
      if (board->GetTrays().TrayOf(k) >= 0) {
        ASSERT_TRUE(board->TakeFromTray(k, to)) << k;
      } else {
        const ListPuzzle& lp = board->GetPuzzles()[size_t(k)];
        lp.go->transform().SetPosition(to);
        lp.po->UpdPoints();
      }
    }
    Tap(kToggle);
    Frames(2);
    for (int k = 0; k < 9; ++k) {
      const Vec2 s = ScreenCentreOf(board->GetPuzzles()[size_t(k)]);
      Drag(s, s + Vec2{1, 0});
    }
    Frames(3);
    EXPECT_TRUE(board->HasEnd());
  }
}

// Held over the strip, pieces are drawn over it whether or not they would go
// in; the strip is lit only when they would: a loose piece or a small group,
// not a group too big for a tray.
TEST_P(UI_TraysTest, TheStripIsLitOnlyUnderPiecesThatWouldGoIn) {
  struct Case {
    const char* name;
    std::vector<int> group;  // in a 3 x 3 board, in reading order
    bool lit;
  };
  const std::vector<Case> cases = {
      {"one loose piece", {0}, true},
      {"four in a square", {0, 1, 3, 4}, true},
      {"five, too many", {0, 1, 2, 3, 4}, false},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    // A picture of its own for each case, so each is a new game.
    Choice choice;
    choice.grids = {{3, 3}, {3, 3}, {3, 3}};
    choice.levels = int(cases.size());
    choice.level = int(n);
    Open(choice);
    Frames(4);
    const std::vector<ListPuzzle>& ps = board->GetPuzzles();
    JoinAtTheMiddle(c.group);
    OpenStrip();
    // A pause after the nudges, so the press is not a double tap.
    Frames(40);
    // Held on the first slot, not let go.
    const Vec2 from = ScreenCentreOf(ps[size_t(c.group.front())]);
    const Vec2 to = FirstSlot();
    engine.PushInput({K::TouchBegan, from, 0});
    Step();
    for (int k = 1; k <= 4; ++k) {
      engine.PushInput({K::TouchMoved, from + (to - from) * (float(k) / 4), 0});
      Step();
    }
    std::vector<DrawItem> items;
    board->CollectTrays(items);
    const auto back = std::find_if(items.begin(), items.end(), [](const DrawItem& item) {
      return item.layer == TrayStrip::kBackLayer;
    });
    ASSERT_NE(back, items.end());
    const Color tray = Trays::ColourOf(board->GetTrays().Current());
    EXPECT_FLOAT_EQ(back->color.r, tray.r * (c.lit ? 0.75f : 0.45f)) << "lit: " << c.lit;
    size_t over = 0;
    for (const DrawItem& item : items) over += item.layer == TrayStrip::kPieceLayer + 1;
    EXPECT_GE(over, c.group.size()) << "the held pieces are drawn over the strip";
    engine.PushInput({K::TouchEnded, to, 0});
    Step();
    Step();
    const bool goesIn = c.group.size() <= Puzzle_Field::kTrayGroupMax;
    EXPECT_EQ(board->GetTrays().TrayOf(c.group.front()), goesIn ? 0 : -1);
  }
}

TEST_P(UI_TraysTest, NoPieceJoinsOneInATrayNorIsTakenAtItsPlace) {
  OpenSettled({{2, 2}, {2, 2}, {2, 2}});
  // Piece 1 into a tray, at its place on the board; piece 0 let go right
  // where it would join it.
  ASSERT_TRUE(board->PutInTray(1, 0));
  const ListPuzzle& a = board->GetPuzzles()[0];
  const ListPuzzle& b = board->GetPuzzles()[1];
  const Vec2 cell = a.po->Sp->bounds().size();
  const Vec3 target = b.go->transform().position() - Vec3{cell.x, 0, 0};
  const Vec2 from = ScreenCentreOf(a);
  const Vec2 to = Camera::main()->WorldToScreenPoint(target).xy();
  Drag(from, to);
  EXPECT_FALSE(a.po->GetPzRight());
  EXPECT_FALSE(b.po->GetPzLeft());
  // A press at the tray piece's place on the table takes nothing of it.
  const Vec2 hidden = Camera::main()->WorldToScreenPoint(b.go->transform().position()).xy();
  const Vec3 was = b.go->transform().position();
  Drag(hidden, hidden + Vec2{30, 30});
  EXPECT_EQ(b.go->transform().position(), was);
  EXPECT_EQ(board->GetTrays().TrayOf(1), 0);
}

TEST_P(UI_TraysTest, ALongPressOnATabNamesItsTrayAndTheNameIsSaved) {
  OpenSettled();
  OpenStrip();
  const Vec2 at = CentreOf(Find(kTab2));
  auto hold = [&](double seconds) {
    engine.PushInput({K::TouchBegan, at, 0});
    Run(seconds);
    engine.PushInput({K::TouchEnded, at, 0});
    Frames(2);
  };
  auto type = [&](const std::vector<TextInputEvent>& events) {
    for (const TextInputEvent& e : events) {
      TextInput::Push(e);
      Step();
    }
  };
  SceneObject* panel = Find(kNamePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeInHierarchy());
  hold(0.2);
  EXPECT_EQ(board->GetTrays().Current(), 1) << "a tap shows the tray";
  EXPECT_FALSE(panel->activeInHierarchy()) << "and asks for no name";

  hold(1.0);
  ASSERT_TRUE(panel->activeInHierarchy());
  EXPECT_TRUE(TextInput::active()) << "the platform is asked for text (a phone's keyboard opens)";
  EXPECT_EQ(TextInput::request().text, "");
  EXPECT_TRUE(board->GetPause()) << "the board takes no input meanwhile";
  type({{TI::Insert, "Sky"}});
  Tap(kSaveName);
  Frames(2);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_FALSE(TextInput::active());
  EXPECT_FALSE(board->GetPause());
  EXPECT_EQ(board->GetTrays().Name(1), "Sky");
  Text* label = Find(kTab2)->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Sky\n(0)");

  // Kept across a restart.
  engine.DeliverPause(true);
  Flush();
  std::string text;
  ASSERT_TRUE(ReadFile(TraySave::Path(), text));
  EXPECT_NE(text.find("name=\"Sky\""), std::string::npos) << text;
  engine.LoadScene(kGameScene);
  Step();
  Refresh();
  Frames(3);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->GetTrays().Name(1), "Sky");
  ASSERT_TRUE(board->GetStrip().Shown()) << "the strip comes back open";
  label = Find(kTab2)->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Sky\n(0)");
}

// The naming panel opened on a tray named "Sky", then typed into and closed.
TEST_P(UI_TraysTest, TheNamingPanelSavesCancelsCutsAndClears) {
  struct Case {
    const char* name;
    std::vector<TextInputEvent> typed;
    const char* button;  // tapped after typing, or nothing
    std::string named;
    std::string label;
  };
  const std::vector<Case> cases = {
      {"Cancel changes nothing", {{TI::Backspace}, {TI::Insert, "Red"}}, "CancelName", "Sky",
       "Sky\n(0)"},
      {"Escape changes nothing", {{TI::Insert, "Red"}, {TI::Cancel}}, nullptr, "Sky", "Sky\n(0)"},
      {"Enter saves", {{TI::Replace, "Red"}, {TI::Accept}}, nullptr, "Red", "Red\n(0)"},
      {"a too long name is cut", {{TI::Replace, "Strawberries and cream"}}, "SaveName",
       "Strawberries", "Strawberries\n(0)"},
      {"empty clears the name", {{TI::Backspace}, {TI::Backspace}, {TI::Backspace}}, "SaveName",
       "", "2 (0)"},
  };
  OpenSettled();
  OpenStrip();
  const Vec2 at = CentreOf(Find(kTab2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAME::Instance()->SetTrayName(1, "Sky");
    Frames(2);
    engine.PushInput({K::TouchBegan, at, 0});
    Run(1.0);
    engine.PushInput({K::TouchEnded, at, 0});
    Frames(2);
    ASSERT_TRUE(Find(kNamePanel)->activeInHierarchy());
    EXPECT_EQ(Find(kNamePanel + "/Card/Field/Label")->GetComponent<Text>()->text, "Sky");
    for (const TextInputEvent& e : c.typed) {
      TextInput::Push(e);
      Step();
    }
    if (c.button) Tap(kNamePanel + "/Card/" + c.button);
    Frames(2);
    EXPECT_FALSE(Find(kNamePanel)->activeInHierarchy());
    EXPECT_FALSE(board->GetPause());
    EXPECT_EQ(board->GetTrays().Name(1), c.named);
    Text* label = Find(kTab2)->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.label);
  }
}

TEST_P(UI_TraysTest, ADoubleTapSendsAPieceToTheMiddleOfTheView) {
  OpenSettled();
  OpenStrip();
  ASSERT_TRUE(board->PutInTray(0, 0));
  Frames(30);
  TouchTap(FirstSlot());
  Frames(3);
  TouchTap(FirstSlot());
  Frames(2);
  EXPECT_EQ(board->GetTrays().TrayOf(0), -1);
  EXPECT_FALSE(Stowed(0));
  const Vec3 middle = board->ViewMiddle();
  const Vec3 at = board->GetPuzzles()[0].go->transform().position();
  EXPECT_NEAR(at.x, middle.x, 1e-3f);
  EXPECT_NEAR(at.y, middle.y, 1e-3f);
}

TEST_P(UI_TraysTest, TraysComeBackAfterARestartAndAForeignOrDamagedFileIsLogged) {
  OpenSettled();
  OpenStrip();
  ASSERT_TRUE(board->PutInTray(2, 0));
  ASSERT_TRUE(board->PutInTray(5, 3));
  engine.DeliverPause(true);
  Flush();
  ASSERT_TRUE(FileExists(TraySave::Path()));
  std::string kept;
  ASSERT_TRUE(ReadFile(TraySave::Path(), kept));

  struct Case {
    const char* name;
    std::string text;
    bool resumed;
  };
  std::string foreign = kept;
  const size_t g = foreign.find("game=\"");
  foreign[g + 6] = foreign[g + 6] == '1' ? '2' : '1';
  const std::vector<Case> cases = {
      {"the file as written", kept, true},
      {"another game's", foreign, false},
      {"damaged", kept.substr(0, kept.size() / 2), false},
      {"a piece twice", std::string(kept).replace(kept.find("pieces=\"2\""), 10, "pieces=\"5\""),
       false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileAtomic(TraySave::Path(), c.text));
    Log::Clear();
    engine.LoadScene(kGameScene);
    Step();
    Refresh();
    Frames(3);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetTrays().TrayOf(2), c.resumed ? 0 : -1);
    EXPECT_EQ(board->GetTrays().TrayOf(5), c.resumed ? 3 : -1);
    EXPECT_EQ(Stowed(2), c.resumed);
    EXPECT_EQ(Stowed(5), c.resumed);
    EXPECT_EQ(Log::Contains("Trays - "), !c.resumed);
    EXPECT_EQ(board->GetPieceCount(), 9) << "nothing lost";
  }
}

TEST_P(UI_TraysTest, PiecesThatWentThroughTraysFinishThePicture) {
  OpenSettled({{2, 2}, {2, 2}, {2, 2}});
  OpenStrip();
  Tap(kEdgesIn);
  ASSERT_EQ(board->GetTrays().Pieces(0).size(), 4u);
  // Folded, so the whole table takes presses.
  Tap(kToggle);
  Frames(2);
  ASSERT_FALSE(board->GetStrip().Shown());
  // Each piece out onto its place in the picture, row by row.
  const Sprite::Bounds place = board->GetPicturePlace();
  const Vec2 cell = place.size() * 0.5f;
  for (int k = 0; k < 4; ++k) {
    const Vec3 at{place.min.x + cell.x * (float(k % 2) + 0.5f),
                  place.max.y - cell.y * (float(k / 2) + 0.5f), 0};
    ASSERT_TRUE(board->TakeFromTray(k, at)) << k;
    // Joins come with a drag's release: a small nudge of the piece.
    const Vec2 s = Camera::main()->WorldToScreenPoint(at).xy();
    Drag(s, s + Vec2{1, 0});
  }
  Frames(3);
  EXPECT_TRUE(board->HasEnd());
}

INSTANTIATE_TEST_SUITE_P(TickOrders, UI_TraysTest, test::AllTickOrders(), test::OrderName);

}  // namespace
}  // namespace snapfit
