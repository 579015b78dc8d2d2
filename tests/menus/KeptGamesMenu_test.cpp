// The menu shows the games in progress: the level tile's badge with the
// share joined, clear of the stars and the bin and legible on a small phone;
// "Go on" on the difficulty and count tiles that have a kept game (the count
// card opening at the kept count); the title bar's Continue for the game left
// last, which stores that game's choice and loads the game scene. Games are
// kept as the board leaves them: GAME.xml written, then KeptGames::Keep.
#include <gtest/gtest.h>

#include "../ScreenFit.h"
#include "MenuTestKit.h"
#include "TestFolder.h"
#include "board/BoardSave.h"
#include "board/KeptGames.h"
#include "board/XmlPuzzlesSave.h"
#include "menus/ProgressBadge.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Text.h"

namespace snapfit {
namespace {

class KeptGamesMenuTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    DataFolder::SetOverride(data.path());
    MenuTest::SetUp();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    MenuTest::TearDown();
    DataFolder::SetOverride("");
    Log::SetQuiet(false);
  }
  // Keeps a game of level l at difficulty c with the first `joined` pieces
  // of row 0 joined, as the board would have left it.
  void Keep(int l, Complexity c, int joined) {
    const Vec2 grid = settings->SizeFieldOf(c, l);
    XmlPuzzlesSave doc;
    doc.level = l;
    doc.compl_ = c;
    if (c == Complexity::custom) {
      doc.columns = int(grid.x);
      doc.rows = int(grid.y);
    }
    doc.puzzleSave.emplace();
    for (int r = 0; r < int(grid.y); ++r)
      for (int col = 0; col < int(grid.x); ++col) {
        PuzzleSave p;
        p.NameObj = "Puzzle(Clone)_" + std::to_string(r) + "_" + std::to_string(col);
        p.i = int(doc.puzzleSave->size());
        p.rot = {0, 0, 0, 1};
        p.HasPzRight = r == 0 && col + 1 < joined;
        doc.puzzleSave->push_back(p);
      }
    std::string text, error;
    ASSERT_TRUE(SerializeXmlPuzzlesSave(doc, text, error)) << error;
    ASSERT_TRUE(WriteFileAtomic(BoardSave::SavePath(), text));
    ASSERT_TRUE(KeptGames::Keep(*settings));
  }
  std::string Badge(SceneObject* tile) {
    SceneObject* p = tile->Find("Progress");
    ProgressBadge* b = p ? p->GetComponent<ProgressBadge>() : nullptr;
    return b && p->activeInHierarchy() ? b->Shown() : "(hidden)";
  }
  // Opens the menu, keeping games through `keep` once the content is there.
  void OpenWith(const std::function<void()>& keep) {
    OpenMenu(10, [&](Settings& s) {
      settings = &s;
      // A 4:3 picture, so every count has a grid of its own.
      auto tex = Texture::Create(400, 300);
      s.SpriteLevels[0] = Sprite::Create(tex, Rect{0, 0, 400, 300}, {0.5f, 0.5f});
      keep();
    });
  }
  test::TestFolder data;
};

TEST_F(KeptGamesMenuTest, LevelTilesShowTheShareOfTheirGameInProgress) {
  for (Vec2 screen : {Vec2{360, 640}, Vec2{412, 915}}) {
    SCOPED_TRACE(std::to_string(int(screen.x)));
    SetUp();
    Screen::SetSize(int(screen.x), int(screen.y));
    OpenWith([&] {
      Keep(0, Complexity::easy, 6);  // 6 of 24
      Keep(2, Complexity::heavy, 0);
    });
    const auto tiles = LevelTiles();
    EXPECT_EQ(Badge(tiles[0]), "25 %");
    EXPECT_EQ(Badge(tiles[1]), "(hidden)");
    EXPECT_EQ(Badge(tiles[2]), "0 %");
    UpdateUiLayout();
    // On the picture, clear of the stars' row and the bin's corner, its
    // letters at least 11 pixels high.
    const Rect badge = UiScreenRectOf(*tiles[0]->Find("Progress"));
    const Rect picture = UiScreenRectOf(*tiles[0]->Find("ImgLevel"));
    EXPECT_TRUE(test::Within(badge, picture));
    EXPECT_TRUE(test::Apart(badge, UiScreenRectOf(*tiles[0]->Find("Stars")), 0));
    EXPECT_TRUE(test::Apart(badge, UiScreenRectOf(*tiles[0]->Find("Remove")), 4));
    const Text* label = tiles[0]->Find("Progress/Label")->GetComponent<Text>();
    EXPECT_GE(test::DrawnBox(*label).height, 11.0f);
    // Continue: the game left last.
    SceneObject* go = Find("TopBar/Continue");
    ASSERT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->Find("Label")->GetComponent<Text>()->text, "Continue 0 %");
    test::ExpectTargetsAtLeast(*go, 48);
    // Beside the bar's other controls, over none of them.
    for (const char* other : {"TopBar/OpenCode", "TopBar/OpenSetting"})
      EXPECT_TRUE(test::Apart(UiScreenRectOf(*go), UiScreenRectOf(*Find(other)), 4)) << other;
    // The title's text where it leaves Continue room, else none.
    engine.Step(menu_test::kFrame);
    const Text& title = *Find("TopBar/Title")->GetComponent<Text>();
    if (title.gameObject().activeInHierarchy()) {
      Rect drawn = test::DrawnBox(title);
      drawn.x = UiScreenRectOf(title.gameObject()).x;
      EXPECT_TRUE(test::Apart(UiScreenRectOf(*go), drawn, 4))
          << "the title ends at " << drawn.x + drawn.width << ", Continue starts at "
          << UiScreenRectOf(*go).x;
    }
    if (screen.x == 360) {
      EXPECT_TRUE(title.gameObject().activeInHierarchy()) << "room for both";
    }
    TearDown();
  }
}

TEST_F(KeptGamesMenuTest, WithoutGamesInProgressThereIsNoBadgeNorContinue) {
  OpenMenu();
  for (SceneObject* tile : LevelTiles()) EXPECT_EQ(Badge(tile), "(hidden)");
  EXPECT_FALSE(Find("TopBar/Continue")->activeInHierarchy());
}

TEST_F(KeptGamesMenuTest, TheDifficultyPanelMarksTheDifficultyAndCountThatHaveOne) {
  OpenWith([&] {
    settings->SetPieces(12);
    Keep(0, Complexity::custom, 3);  // 3 of 12
    settings->SetPieces(500);        // the card was turned on since
    Keep(0, Complexity::normal, 0);
  });
  Tap(LevelTiles()[0]);
  const auto tiles = DifficultyTiles();
  EXPECT_EQ(Badge(tiles[0]), "(hidden)");
  EXPECT_EQ(Badge(tiles[1]), "Go on \xC2\xB7 0 %");
  EXPECT_FALSE(tiles[1]->Find("Pieces")->activeInHierarchy()) << "the badge takes its place";
  EXPECT_EQ(Badge(tiles[2]), "(hidden)");
  // The count card opens at the kept game's count.
  EXPECT_EQ(settings->GetPieces(), 12);
  EXPECT_EQ(Badge(CountCard()), "Go on \xC2\xB7 25 %");
  // Turned to another count, the card shows no game.
  Tap(CountCard()->Find("Plus"));
  EXPECT_EQ(Badge(CountCard()), "(hidden)");
}

TEST_F(KeptGamesMenuTest, ContinueStoresTheGameLeftLastAndLoadsTheGame) {
  OpenWith([&] {
    Keep(3, Complexity::heavy, 2);
    settings->SetPieces(24);
    Keep(1, Complexity::custom, 0);
  });
  settings->SetPieces(100);
  Tap(Find("TopBar/Continue"));
  EXPECT_EQ(settings->GetLevel(), 1);
  EXPECT_EQ(settings->GetComplexity(), Complexity::custom);
  EXPECT_EQ(settings->GetPieces(), 24);
  EXPECT_TRUE(Find("Loading")->activeInHierarchy());
}

}  // namespace
}  // namespace snapfit
