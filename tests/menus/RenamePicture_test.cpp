// Renaming an own picture in the menu: the pencil on its tile (own pictures
// only, a fingertip wide, clear of the bin), the panel with the title ready
// to type, and what Save, Enter, Cancel and Escape do to the tile, the store
// and the other screens that show the title. Typing arrives through the
// platform's text input as the backends deliver it.
#include "menus/RenamePicture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../ScreenFit.h"
#include "../platform/storage/PictureFixtures.h"
#include "MenuTestKit.h"
#include "TestFolder.h"
#include "menus/LevelSelect.h"
#include "platform/input/TextInput.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureInbox.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "settings/PictureStore.h"

namespace snapfit {
namespace {

using menu_test::kFrame;
using K = TextInputEvent::Kind;

class RenamePictureTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    DataFolder::SetOverride(data.path());
    PictureInbox::Clear();
    MenuTest::SetUp();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    TextInput::Stop();
    MenuTest::TearDown();
    PictureInbox::Clear();
    DataFolder::SetOverride("");
    Log::SetQuiet(false);
  }
  // The menu with one own picture added from "IMG_2041.jpg", its tile in view.
  LevelSelect* OpenWithOwnPicture() {
    OpenMenu(10);
    const std::string path = files / "IMG_2041.jpg";
    test::WritePlainFile(path, test::RedBlueJpeg(400, 300));
    PictureInbox::PushPath(path);
    for (int i = 0; i < 4; ++i) engine.Step(kFrame);
    EXPECT_EQ(settings->OwnIds.size(), 1u);
    return LevelTiles().back()->GetComponent<LevelSelect>();
  }
  // Taps the pencil of `tile`, then types `events`, one frame after the other.
  void RenameBy(LevelSelect* tile, const std::vector<TextInputEvent>& events) {
    Tap(&tile->Rename->gameObject());
    for (const TextInputEvent& e : events) {
      TextInput::Push(e);
      engine.Step(kFrame);
    }
  }
  std::string ListLine() {
    std::string text;
    ReadFile(data / "pictures/pictures.txt", text);
    return text.substr(17);  // after the id and its tab
  }
  std::string Label() { return Find("PanelRename/Card/Field/Label")->GetComponent<Text>()->text; }

  test::TestFolder data, files;
};

TEST_F(RenamePictureTest, APencilOnOwnTilesOnlyAFingertipWideAndClearOfTheBin) {
  Screen::SetSize(360, 640);  // one CSS pixel of a small phone a pixel
  LevelSelect* own = OpenWithOwnPicture();
  UpdateUiLayout();
  ASSERT_TRUE(own->Rename->gameObject().activeInHierarchy());
  const Rect pencil = UiScreenRectOf(own->Rename->gameObject());
  const Rect bin = UiScreenRectOf(own->Remove->gameObject());
  EXPECT_GE(pencil.width, 48 - 0.01f);
  EXPECT_GE(pencil.height, 48 - 0.01f);
  const bool apart = pencil.x >= bin.x + bin.width || bin.x >= pencil.x + pencil.width ||
                     pencil.y >= bin.y + bin.height || bin.y >= pencil.y + pencil.height;
  EXPECT_TRUE(apart) << "the pencil and the bin do not overlap";
  EXPECT_TRUE(test::Within(pencil, UiScreenRectOf(own->gameObject())));
  const Rect caption = UiScreenRectOf(own->Caption->gameObject());
  EXPECT_LE(caption.x + caption.width, pencil.x + 0.5f) << "the title ends where the pencil begins";
  for (SceneObject* tile : LevelTiles()) {
    if (tile == &own->gameObject()) continue;
    EXPECT_FALSE(tile->GetComponent<LevelSelect>()->Rename->gameObject().activeSelf())
        << "a bundled picture keeps its title";
  }
}

TEST_F(RenamePictureTest, ANewTitleShowsAtOnceAndIsKeptAcrossARestart) {
  LevelSelect* tile = OpenWithOwnPicture();
  EXPECT_EQ(tile->Caption->text, "IMG_2041");
  Tap(&tile->Rename->gameObject());
  ASSERT_TRUE(Find("PanelRename")->activeSelf());
  ASSERT_TRUE(TextInput::active()) << "the platform is asked for text (a phone's keyboard opens)";
  EXPECT_EQ(TextInput::request().text, "IMG_2041");
  EXPECT_EQ(Label(), "IMG_2041");
  for (int i = 0; i < 8; ++i) TextInput::Push({K::Backspace});
  TextInput::Push({K::Insert, "Sommer in \xC3\x85re"});
  engine.Step(kFrame);
  EXPECT_EQ(Label(), "Sommer in \xC3\x85re");
  EXPECT_EQ(tile->Caption->text, "IMG_2041") << "nothing changes before Save";
  Tap(Find("PanelRename/Card/SaveRename"));
  EXPECT_FALSE(Find("PanelRename")->activeSelf());
  EXPECT_FALSE(TextInput::active());
  EXPECT_EQ(tile->Caption->text, "Sommer in \xC3\x85re");
  EXPECT_EQ(ListLine(), "IMG_2041\tSommer in \xC3\x85re\n");
  // The difficulty panel, the end card and the export message show the
  // picture's sprite's name.
  EXPECT_EQ(settings->SpriteLevels[10]->name, "Sommer in \xC3\x85re");
  Tap(&tile->gameObject());
  EXPECT_EQ(Find("Complexity/PictureName")->GetComponent<Text>()->text, "Sommer in \xC3\x85re");

  // The next start reads it from the data folder.
  PictureStore next(data / "pictures");
  next.Load();
  ASSERT_EQ(next.entries().size(), 1u);
  EXPECT_EQ(next.entries()[0].title, "Sommer in \xC3\x85re");
  EXPECT_EQ(next.Sprites()[0]->name, "Sommer in \xC3\x85re");
}

// Each way out of the panel, from "IMG_2041".
struct EndCase {
  std::string name;
  std::vector<TextInputEvent> typed;
  const char* button;  // tapped after typing, or null
  std::string caption;
  std::string line;
};

class RenameEndCases : public RenamePictureTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RenameEndCases, TheTileShowsWhatWasChosen) {
  const EndCase& c = GetParam();
  LevelSelect* tile = OpenWithOwnPicture();
  RenameBy(tile, c.typed);
  if (c.button) Tap(Find(std::string("PanelRename/Card/") + c.button));
  EXPECT_FALSE(Find("PanelRename")->activeSelf());
  EXPECT_FALSE(TextInput::active());
  EXPECT_EQ(tile->Caption->text, c.caption);
  EXPECT_EQ(ListLine(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RenameEndCases,
    ::testing::Values(
        EndCase{"EnterAccepts", {{K::Insert, " beach"}, {K::Accept}}, nullptr, "IMG_2041 beach",
                "IMG_2041\tIMG_2041 beach\n"},
        EndCase{"EscapeCancels", {{K::Insert, " beach"}, {K::Cancel}}, nullptr, "IMG_2041",
                "IMG_2041\n"},
        EndCase{"CancelChangesNothing", {{K::Insert, " beach"}}, "CancelRename", "IMG_2041",
                "IMG_2041\n"},
        EndCase{"AnEmptyTitleGivesTheFileNameAgain",
                {{K::Replace, "", -1}, {K::Accept}},
                nullptr, "IMG_2041", "IMG_2041\n"},
        EndCase{"SpacesOnlyGiveTheFileName", {{K::Replace, "   ", -1}}, "SaveRename", "IMG_2041",
                "IMG_2041\n"}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return p.param.name; });

TEST_F(RenamePictureTest, EmptiedAfterARenameTheTitleIsTheFileNameAgain) {
  LevelSelect* tile = OpenWithOwnPicture();
  RenameBy(tile, {{K::Replace, "Dunes", -1}, {K::Accept}});
  ASSERT_EQ(tile->Caption->text, "Dunes");
  RenameBy(tile, {{K::Replace, "", -1}, {K::Accept}});
  EXPECT_EQ(tile->Caption->text, "IMG_2041");
  EXPECT_EQ(ListLine(), "IMG_2041\n");
}

TEST_F(RenamePictureTest, ALongTitleIsCutOnTheTileAndWholeInTheStore) {
  LevelSelect* tile = OpenWithOwnPicture();
  const std::string longTitle = "A very long title that goes on and on!!";  // 39 characters
  RenameBy(tile, {{K::Replace, longTitle + "and more", -1}, {K::Accept}});
  const std::string stored = settings->SpriteLevels[10]->name;
  EXPECT_EQ(stored, longTitle + "a") << "at most 40 characters";
  const std::string& shown = tile->Caption->text;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6") << shown;
  EXPECT_EQ(stored.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
  UpdateUiLayout();
  EXPECT_LE(tile->Caption->PreferredSize(UiScaleOf(tile->Caption->gameObject())).x,
            UiRectOf(tile->Caption->gameObject()).width);
}

TEST_F(RenamePictureTest, TheHintSaysWhenATypedCharacterWasNotTaken) {
  LevelSelect* tile = OpenWithOwnPicture();
  RenameBy(tile, {{K::Insert, "ok"}});
  EXPECT_EQ(Find("PanelRename/Card/Hint")->GetComponent<Text>()->text, RenamePicture::kHint);
  TextInput::Push({K::Insert, "\xE6\xBC\xA2"});  // a character the font lacks
  engine.Step(kFrame);
  EXPECT_EQ(Find("PanelRename/Card/Hint")->GetComponent<Text>()->text, RenamePicture::kRefusedHint);
  EXPECT_EQ(Label(), "IMG_2041ok");
}

}  // namespace
}  // namespace snapfit
