// The play aids on the game screen, driven through the UI input path: the
// row of buttons fits phones in portrait and landscape and the smallest
// screen without covering the other controls; Undo takes back a drag and is
// offered only when there is something to take back; Preview shows while
// held and stays after a tap; Edges and Find move pieces; the counter
// follows the joins; the row hides once the picture is finished.
#include "game/UI_Aids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreenTestKit.h"
#include "pieces/Puzzle_obj.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace snapfit {
namespace {

using namespace screentest;

const std::string kAidBar = "GameCanvas/AidBar";
const std::string kUndo = "GameCanvas/AidBar/Undo";
const std::string kPreview = "GameCanvas/AidBar/Preview";
const std::string kEdges = "GameCanvas/AidBar/Edges";
const std::string kFind = "GameCanvas/AidBar/Find";
const std::string kProgress = "GameCanvas/TopBar/Progress";

class UI_AidsTest : public GameScreenTest {
 protected:
  // Opens the game and runs past the controller's second view fit, which
  // moves the board (and so every piece's world position).
  void OpenSettled(const Choice& choice = {}) {
    Open(choice);
    Frames(4);
  }
  UI_Aids* Aids() { return engine.FindObjectOfType<UI_Aids>(); }
  std::string ProgressText() {
    SceneObject* obj = Find(kProgress);
    Text* t = obj ? obj->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text)";
  }
  bool UndoOffered() {
    SceneObject* obj = Find(kUndo);
    Button* b = obj ? obj->GetComponent<Button>() : nullptr;
    return b && b->interactable;
  }
  Vec3 WorldOf(const ListPuzzle& p) { return p.go->transform().position(); }
  Vec2 ToScreen(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
};

TEST_F(UI_AidsTest, ButtonsFitEveryScreenWithoutCoveringTheOtherControls) {
  Open({});
  struct Size {
    const char* name;
    int w, h;
  };
  const std::vector<std::string> controls = {
      kUndo, kPreview, kEdges, kFind, kProgress, path::kPause, path::kMove, path::kOpenSetting};
  for (const Size s :
       {Size{"Portrait", 540, 960}, Size{"Landscape", 1280, 720}, Size{"Smallest", 320, 480}}) {
    Screen::SetSize(s.w, s.h);
    UpdateUiLayout();
    std::vector<Rect> rects;
    for (const std::string& p : controls) rects.push_back(UiScreenRectOf(*Find(p)));
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& a = rects[i];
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
  }
}

TEST_F(UI_AidsTest, UndoTakesBackADragAndIsOfferedOnlyWithSomethingToTakeBack) {
  OpenSettled();
  EXPECT_FALSE(UndoOffered());
  const ListPuzzle* piece = FreePiece({40, 30});
  ASSERT_NE(piece, nullptr);
  const Vec3 was = WorldOf(*piece);
  const Vec2 from = ScreenCentreOf(*piece);
  Drag(from, from + Vec2{40, 30});
  ASSERT_NE(WorldOf(*piece), was);
  EXPECT_TRUE(UndoOffered());
  const int clicks = Clicks();
  Tap(kUndo);
  EXPECT_EQ(WorldOf(*piece), was);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(UndoOffered());
  Tap(kUndo);
  EXPECT_EQ(Clicks(), clicks + 1) << "a refused undo makes no sound";
}

TEST_F(UI_AidsTest, PreviewShowsWhileHeldAndStaysAfterATap) {
  Open({});
  EXPECT_FALSE(board->GetPreview());
  const Vec2 at = CentreOf(Find(kPreview));
  // Held for half a second: shown while held, gone at the release.
  engine.PushInput({K::MouseMove, at, 0});
  engine.PushInput({K::MouseDown, at, 0});
  Run(0.5);
  EXPECT_TRUE(board->GetPreview());
  engine.PushInput({K::MouseUp, at, 0});
  Step();
  Step();
  EXPECT_FALSE(board->GetPreview());
  // A tap keeps it on, with the pieces still playable; a second tap ends it.
  Tap(kPreview);
  Run(1.0);
  EXPECT_TRUE(board->GetPreview());
  const ListPuzzle* piece = FreePiece({30, 0});
  ASSERT_NE(piece, nullptr);
  const Vec3 was = WorldOf(*piece);
  Drag(ScreenCentreOf(*piece), ScreenCentreOf(*piece) + Vec2{30, 0});
  EXPECT_NE(WorldOf(*piece), was);
  EXPECT_TRUE(board->GetPreview());
  Tap(kPreview);
  EXPECT_FALSE(board->GetPreview());
}

TEST_F(UI_AidsTest, EdgesAndFindMovePiecesAsOneMoveEach) {
  OpenSettled();
  // Where the pieces lie on the board: the view may move (the board with it).
  auto local = [](const ListPuzzle& p) { return p.go->transform().localPosition(); };
  std::vector<Vec3> before;
  for (const ListPuzzle& p : board->GetPuzzles()) before.push_back(local(p));
  Tap(kEdges);
  EXPECT_EQ(board->GetUndoCount(), 1u) << "every piece of a 2 x 2 board is an edge piece";
  Vec2 min, max;
  ASSERT_TRUE(Aids()->ViewRect(min, max));
  for (const ListPuzzle& p : board->GetPuzzles()) {
    const Vec3 at = WorldOf(p);
    EXPECT_TRUE(at.x > min.x && at.x < max.x && at.y > min.y && at.y < max.y)
        << p.go->name() << ": the view moved out to show the gathered rows between the bars";
  }

  // One piece far off to the right of the view: Find brings it back.
  const ListPuzzle& lost = board->GetPuzzles()[3];
  lost.go->transform().SetPosition(WorldOf(lost) + Vec3{100, 0, 0});
  Step();
  Tap(kFind);
  ASSERT_TRUE(Aids()->ViewRect(min, max));
  const Vec3 p = WorldOf(lost);
  EXPECT_TRUE(p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y);
  EXPECT_EQ(board->GetUndoCount(), 2u);
  Tap(kUndo);
  Tap(kUndo);
  for (size_t k = 0; k < before.size(); ++k) {
    if (k != 3) {
      EXPECT_EQ(local(board->GetPuzzles()[k]), before[k]) << k;
    }
  }
}

TEST_F(UI_AidsTest, CounterFollowsTheJoins) {
  Open({});
  EXPECT_EQ(ProgressText(), "0 / 4");
  // Piece (0, 1) dropped just right of piece (0, 0), in the middle of the screen.
  const ListPuzzle& a = board->GetPuzzles()[0];
  const ListPuzzle& b = board->GetPuzzles()[1];
  const Vec3 centre = Camera::main()->ScreenToWorldPoint({350, 350, 0});
  const float w = a.sr->worldBounds().size().x;
  a.go->transform().SetPosition({centre.x - w, centre.y, 0});
  b.go->transform().SetPosition({centre.x + 2 * w, centre.y, 0});
  a.sr->SetSortingOrder(10);
  b.sr->SetSortingOrder(10);
  Step();
  Drag(ToScreen(WorldOf(b)), ToScreen({centre.x, centre.y, 0}));
  ASSERT_TRUE(a.po->GetPzRight());
  EXPECT_EQ(ProgressText(), "2 / 4");
  Tap(kUndo);
  EXPECT_EQ(ProgressText(), "0 / 4");
}

TEST_F(UI_AidsTest, TheRowHidesOnceThePictureIsFinished) {
  Choice one;
  one.grids = {{1, 1}, {1, 1}, {1, 1}};
  Open(one);
  Step();
  EXPECT_TRUE(board->HasEnd());
  EXPECT_FALSE(Shown(kAidBar));
  EXPECT_EQ(ProgressText(), "1 / 1");
}

}  // namespace
}  // namespace snapfit
