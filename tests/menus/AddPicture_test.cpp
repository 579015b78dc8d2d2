// Own pictures in the menu: the "+" tile and the add panel with the pictures
// folder's files, a dropped file that becomes a level (or says on screen why
// it cannot), and the remove control that asks first and takes nothing of
// another picture. The menu runs on the headless engine; pictures arrive
// through the inbox as a drop on the window would bring them.
#include "menus/AddPicture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../ScreenFit.h"
#include "../platform/storage/PictureFixtures.h"
#include "MenuTestKit.h"
#include "TestFolder.h"
#include "board/KeptGames.h"
#include "board/Puzzle_Field.h"
#include "board/XmlPuzzlesSave.h"
#include "menus/LevelSelect.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureInbox.h"
#include "platform/storage/PicturesFolder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "settings/PictureStore.h"

namespace snapfit {
namespace {

using menu_test::kFrame;
using test::RedBlueJpeg;
using test::RedBluePng;
using test::TestFolder;
using test::WritePlainFile;

// Writes `doc` as the saved game.
void WriteSavedGame(const XmlPuzzlesSave& doc) {
  std::string text, error;
  ASSERT_TRUE(SerializeXmlPuzzlesSave(doc, text, error)) << error;
  WritePlainFile(Puzzle_Field::SavePath(), text);
}

class AddPictureTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    DataFolder::SetOverride(data.path());
    PicturesFolder::SetOverride(pictures.path());
    std::filesystem::create_directories(pictures / "Snapfit");
    PictureInbox::Clear();
    MenuTest::SetUp();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    MenuTest::TearDown();
    PictureInbox::Clear();
    DataFolder::SetOverride("");
    PicturesFolder::SetOverride("");
    Log::SetQuiet(false);
  }

  // A picture file in the test's folder.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = files / name;
    WritePlainFile(path, bytes);
    return path;
  }
  // Drops `path` on the window and runs the frames that add it (and open the
  // menu again).
  void Drop(const std::string& path) {
    PictureInbox::PushPath(path);
    for (int i = 0; i < 4; ++i) engine.Step(kFrame);
  }
  // Scrolls the level grid to its end, where the own tiles and "+" are.
  void ScrollToEnd() {
    UpdateUiLayout();
    Find("Scroll")->GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0);
  }
  std::string Text(const std::string& path) { return Find(path)->GetComponent<snapfit::Text>()->text; }

  TestFolder data, pictures, files;
};

TEST_F(AddPictureTest, ADroppedPictureBecomesALevelAfterTheBundledOnes) {
  OpenMenu(10);
  ASSERT_NE(AddTile(), nullptr);
  EXPECT_EQ(AddTile()->name(), "AddPicture(Clone)");
  Drop(File("Dog.jpg", RedBlueJpeg(400, 300)));

  ASSERT_EQ(settings->SpriteLevels.size(), 11u);
  ASSERT_EQ(settings->OwnIds.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(data / ("pictures/" + settings->OwnIds[0] + ".jpg")));
  const auto tiles = LevelTiles();
  ASSERT_EQ(tiles.size(), 11u) << "the grid has the new tile";
  auto* own = tiles[10]->GetComponent<LevelSelect>();
  EXPECT_EQ(own->Caption->text, "Dog");
  EXPECT_EQ(own->ImgLevel->sprite->rect().width, 400);
  EXPECT_TRUE(own->Remove->gameObject().activeSelf());
  EXPECT_FALSE(tiles[9]->GetComponent<LevelSelect>()->Remove->gameObject().activeSelf());
  EXPECT_EQ(AddTile()->name(), "AddPicture(Clone)") << "the + tile stays last";

  // Its tile chooses it like any other.
  ScrollToEnd();
  Tap(tiles[10]);
  EXPECT_EQ(prefs().GetInt("Level"), 10);
}

// The grid does not jump back to its top after an addition: it scrolls to
// the new tile, shown whole, and marks it for a moment; a second one added
// after scrolling back up is brought into view the same way.
TEST_F(AddPictureTest, AnAddedPicturesTileIsScrolledToAndMarked) {
  Screen::SetSize(360, 640);
  OpenMenu(10);
  auto* view = Find("Scroll")->GetComponent<ScrollView>();
  for (const char* name : {"first.jpg", "second.png"}) {
    SCOPED_TRACE(name);
    UpdateUiLayout();
    view->SetVerticalNormalizedPosition(1);  // the top of the grid
    Drop(File(name,
              std::string(name).ends_with(".png") ? RedBluePng(300, 200) : RedBlueJpeg(300, 200)));
    UpdateUiLayout();
    const auto tiles = LevelTiles();
    SceneObject* fresh = tiles.back();
    auto* select = fresh->GetComponent<LevelSelect>();
    EXPECT_EQ(select->levelID, int(settings->SpriteLevels.size()) - 1);
    EXPECT_TRUE(test::Within(UiScreenRectOf(*fresh), UiScreenRectOf(view->viewportObject())))
        << "the new tile is in view";
    EXPECT_TRUE(select->Marked());
    EXPECT_TRUE(select->Mark->gameObject().activeInHierarchy());
    for (SceneObject* other : tiles)
      if (other != fresh) {
        EXPECT_FALSE(other->GetComponent<LevelSelect>()->Marked());
      }
    EXPECT_EQ(AddTile()->name(), "AddPicture(Clone)") << "the + tile stays last";
    for (int i = 0; i < int(LevelSelect::kMarkSeconds / kFrame) + 2; ++i) engine.Step(kFrame);
    EXPECT_FALSE(select->Mark->gameObject().activeInHierarchy()) << "the mark is gone";
  }
}

TEST_F(AddPictureTest, AFileThatCannotBeAddedSaysSoAndChangesNothing) {
  OpenMenu(10);
  const auto before = prefs().All();
  Drop(File("notes.txt", "shopping: eggs, milk"));
  EXPECT_TRUE(Find("PanelMessage")->activeSelf());
  EXPECT_EQ(Text("PanelMessage/Card/Text"),
            "Cannot add \xE2\x80\x9Cnotes.txt\xE2\x80\x9D: it is not a JPEG or PNG picture.");
  EXPECT_EQ(settings->SpriteLevels.size(), 10u);
  EXPECT_EQ(LevelTiles().size(), 10u);
  EXPECT_EQ(prefs().All(), before);
  EXPECT_FALSE(std::filesystem::exists(data / "pictures/pictures.txt"));
  Tap(Find("PanelMessage/Card/CloseMessage"));
  EXPECT_FALSE(Find("PanelMessage")->activeSelf());

  // The browser's page refuses a file too large before reading it.
  PictureInbox::PushRefused("huge.jpg", PictureStore::TooLargeMessage("huge.jpg", 70u << 20));
  for (int i = 0; i < 2; ++i) engine.Step(kFrame);
  EXPECT_EQ(Text("PanelMessage/Card/Text"),
            "Cannot add \xE2\x80\x9Chuge.jpg\xE2\x80\x9D: it is too large (70 MB, up to 64 MB).");
  EXPECT_EQ(settings->SpriteLevels.size(), 10u);

  // The same picture twice: the second says so and adds nothing.
  Drop(File("a.png", RedBluePng(200, 200)));
  Drop(File("b.png", RedBluePng(200, 200)));
  EXPECT_EQ(settings->OwnIds.size(), 1u);
  EXPECT_TRUE(Find("PanelMessage")->activeSelf());
  EXPECT_NE(Text("PanelMessage/Card/Text").find("already among your pictures"), std::string::npos);
}

TEST_F(AddPictureTest, ThePlusTileOffersThePicturesFoldersFiles) {
  WritePlainFile(pictures / "Snapfit/beach.jpg", RedBlueJpeg(300, 200));
  WritePlainFile(pictures / "Snapfit/Hills.PNG", RedBluePng(300, 200));
  WritePlainFile(pictures / "Snapfit/readme.txt", "not offered");
  std::filesystem::create_directories(pictures / "Snapfit/folder.jpg");
  OpenMenu(10);
  ScrollToEnd();
  Tap(AddTile());
  ASSERT_TRUE(Find("PanelAdd")->activeSelf());
  EXPECT_NE(Text("PanelAdd/Card/Hint").find(pictures / "Snapfit"), std::string::npos);
  SceneObject* list = Find("PanelAdd/Card/FileScroll/ListFiles");
  ASSERT_EQ(list->children().size(), 2u);
  EXPECT_EQ(list->children()[0]->Find("Label")->GetComponent<snapfit::Text>()->text, "Hills.PNG");
  EXPECT_EQ(list->children()[1]->Find("Label")->GetComponent<snapfit::Text>()->text, "beach.jpg");

  Tap(list->children()[1].get());
  for (int i = 0; i < 4; ++i) engine.Step(kFrame);
  ASSERT_EQ(settings->OwnIds.size(), 1u);
  EXPECT_EQ(LevelTiles()[10]->GetComponent<LevelSelect>()->Caption->text, "beach");
  EXPECT_TRUE(std::filesystem::exists(pictures / "Snapfit/beach.jpg")) << "the original stays";
}

// Two own pictures; the first goes. The second keeps its stars, bests and
// saved game, and the stored choice follows it to its new place.
TEST_F(AddPictureTest, RemovingAPictureAsksFirstAndMovesNothingToAnother) {
  OpenMenu(10);
  Drop(File("first.jpg", RedBlueJpeg(300, 200)));
  Drop(File("second.jpg", RedBlueJpeg(400, 200)));
  ASSERT_EQ(settings->OwnIds.size(), 2u);
  const std::string first = settings->OwnIds[0], second = settings->OwnIds[1];
  for (const std::string& id : {first, second}) {
    prefs().SetInt("set_0_p" + id, 1);
    prefs().SetInt("best_time_p" + id + "_6x4", 60000);
    prefs().SetInt("best_moves_p" + id + "_6x4", 30);
  }
  prefs().SetInt("set_0_10", 1);  // a star keyed by the place, as a bundled level's would be
  settings->SetLevel(11);
  settings->SetComplexity(Complexity::easy);
  // The saved game is the second picture's.
  auto saveGameOf = [&](const std::string& id, int level) {
    XmlPuzzlesSave doc;
    doc.level = level;
    doc.picture = id;
    doc.puzzleSave.emplace();
    WriteSavedGame(doc);
    settings->SetLoading(true);
  };
  saveGameOf(second, 11);
  const std::string firstFile = data / ("pictures/" + first + ".jpg");

  // Keep: nothing changes.
  ScrollToEnd();
  Tap(&LevelTiles()[10]->GetComponent<LevelSelect>()->Remove->gameObject());
  ASSERT_TRUE(Find("PanelRemove")->activeSelf());
  EXPECT_EQ(Text("PanelRemove/Card/Text"),
            "Remove \xE2\x80\x9C" "first\xE2\x80\x9D? Its stars, best times and saved game go with it.");
  Tap(Find("PanelRemove/Card/KeepPicture"));
  EXPECT_FALSE(Find("PanelRemove")->activeSelf());
  EXPECT_EQ(settings->OwnIds.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(firstFile));

  ScrollToEnd();
  Tap(&LevelTiles()[10]->GetComponent<LevelSelect>()->Remove->gameObject());
  Tap(Find("PanelRemove/Card/ConfirmRemove"));
  engine.Step(kFrame);
  ASSERT_EQ(settings->OwnIds, (std::vector<std::string>{second}));
  EXPECT_FALSE(std::filesystem::exists(firstFile));
  EXPECT_FALSE(prefs().HasKey("set_0_p" + first));
  EXPECT_FALSE(prefs().HasKey("best_time_p" + first + "_6x4"));
  EXPECT_FALSE(prefs().HasKey("best_moves_p" + first + "_6x4"));
  EXPECT_TRUE(prefs().HasKey("set_0_10")) << "keys of no own picture stay";
  EXPECT_EQ(prefs().GetInt("Level"), 10) << "the chosen second picture moved up a place";
  EXPECT_EQ(prefs().GetInt("Complexity"), 0);
  EXPECT_EQ(prefs().GetInt("IsLoading"), 1) << "the second picture's saved game stays";

  // The second picture, now level 10, shows what it had.
  const auto tiles = LevelTiles();
  ASSERT_EQ(tiles.size(), 11u);
  auto* tile = tiles[10]->GetComponent<LevelSelect>();
  EXPECT_EQ(tile->Caption->text, "second");
  EXPECT_TRUE(tile->Star_1->activeSelf());
  EXPECT_EQ(tile->Best->text, "1:00\n24 pieces");
}

TEST_F(AddPictureTest, RemovingThePictureOfTheSavedGameForgetsTheGame) {
  OpenMenu(10);
  Drop(File("only.jpg", RedBlueJpeg(300, 200)));
  ASSERT_EQ(settings->OwnIds.size(), 1u);
  XmlPuzzlesSave doc;
  doc.level = 10;
  doc.picture = settings->OwnIds[0];
  doc.puzzleSave.emplace();
  WriteSavedGame(doc);
  settings->SetLoading(true);
  settings->SetLevel(10);
  auto* adder = engine.FindObjectOfType<AddPicture>();
  ASSERT_NE(adder, nullptr);
  ASSERT_TRUE(adder->Remove(settings->OwnIds[0]));
  engine.Step(kFrame);  // the menu opens again
  EXPECT_EQ(prefs().GetInt("IsLoading"), 0);
  EXPECT_EQ(prefs().GetInt("Level"), -1);
  EXPECT_EQ(prefs().GetInt("Complexity"), -1);
  EXPECT_EQ(settings->SpriteLevels.size(), 10u);
}

// A picture's games in progress go with it once the removal is confirmed;
// the question says so, and another picture's kept game stays.
TEST_F(AddPictureTest, RemovingAPictureTakesItsGamesInProgressAfterTheQuestion) {
  OpenMenu(10);
  Drop(File("first.jpg", RedBlueJpeg(300, 200)));
  Drop(File("second.jpg", RedBlueJpeg(400, 200)));
  ASSERT_EQ(settings->OwnIds.size(), 2u);
  const std::string first = settings->OwnIds[0];
  auto keep = [&](int level, const std::string& id, Complexity c) {
    XmlPuzzlesSave doc;
    doc.level = level;
    doc.picture = id;
    doc.compl_ = c;
    doc.puzzleSave.emplace();
    WriteSavedGame(doc);
    ASSERT_TRUE(KeptGames::Keep(*settings));
  };
  keep(10, first, Complexity::easy);
  keep(10, first, Complexity::heavy);
  keep(11, settings->OwnIds[1], Complexity::easy);
  ASSERT_EQ(KeptGames::List().size(), 3u);

  ScrollToEnd();
  Tap(&LevelTiles()[10]->GetComponent<LevelSelect>()->Remove->gameObject());
  EXPECT_EQ(Text("PanelRemove/Card/Text"),
            "Remove \xE2\x80\x9C"
            "first\xE2\x80\x9D? Its stars, best times and 2 games in "
            "progress go with it.");
  Tap(Find("PanelRemove/Card/KeepPicture"));
  EXPECT_EQ(KeptGames::List().size(), 3u) << "kept: nothing goes";

  ScrollToEnd();
  Tap(&LevelTiles()[10]->GetComponent<LevelSelect>()->Remove->gameObject());
  Tap(Find("PanelRemove/Card/ConfirmRemove"));
  engine.Step(kFrame);
  const auto kept = KeptGames::List();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].level, "p" + settings->OwnIds[0]);
}

}  // namespace
}  // namespace snapfit

namespace snapfit {
namespace {

// On a 360 x 640 phone, a taller one and a landscape screen, the own
// pictures' controls are a fingertip (48 CSS pixels) wide each way and take
// a press: the bin on an own tile, the add panel's close and file buttons,
// the confirmation's Remove and Keep, the message's OK.
TEST_F(AddPictureTest, OwnPictureControlsAreAFingertipWide) {
  WritePlainFile(pictures / "Snapfit/beach.jpg", RedBlueJpeg(300, 200));
  OpenMenu(10);
  Drop(File("own.jpg", RedBlueJpeg(300, 200)));
  ASSERT_EQ(settings->OwnIds.size(), 1u);
  struct Screen {
    int w, h;
  };
  for (Screen s : {Screen{360, 640}, Screen{412, 915}, Screen{1280, 720}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    snapfit::Screen::SetSize(s.w, s.h);
    engine.Step(kFrame);
    ScrollToEnd();
    ScrollIntoView(LevelTiles()[10]);
    SceneObject* bin = &LevelTiles()[10]->GetComponent<LevelSelect>()->Remove->gameObject();
    ASSERT_TRUE(bin->activeInHierarchy());
    auto expectFingertip = [&](SceneObject* root, int least) {
      ASSERT_NE(root, nullptr);
      SCOPED_TRACE(root->path());
      UpdateUiLayout();
      EXPECT_GE(test::ExpectControlsUsable(*root, s.w, s.h), least);
      test::ExpectTargetsAtLeast(*root, 48);
    };
    expectFingertip(bin, 1);

    Tap(bin);
    expectFingertip(Find("PanelRemove"), 2);
    Tap(Find("PanelRemove/Card/KeepPicture"));

    Tap(AddTile());
    expectFingertip(Find("PanelAdd"), 2);
    Tap(Find("PanelAdd/Card/CloseAdd"));

    engine.FindObjectOfType<AddPicture>()->ShowMessage("A message");
    expectFingertip(Find("PanelMessage"), 1);
    Tap(Find("PanelMessage/Card/CloseMessage"));
  }
}

}  // namespace
}  // namespace snapfit
