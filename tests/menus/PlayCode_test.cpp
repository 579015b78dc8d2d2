// "Play a code" in the menu: the top bar's button opens the panel, Paste
// reads the clipboard (a paster installed here, as a backend installs one),
// and a code that names a puzzle here chooses its game and starts loading
// it; a bad code (a table) keeps the panel open with its reason and leaves
// the store as it was. A notice from before the menu opened shows at once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MenuTestKit.h"
#include "platform/services/Share.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "settings/PuzzleCode.h"

namespace snapfit {
namespace {

constexpr const char* kOwnId = "0123456789abcdef";

PuzzleCode::Puzzle Bridge(int columns, int rows) {
  PuzzleCode::Puzzle p;
  p.bundled = PuzzleCode::BundledIdOf("cincinnati-bridge");  // level 2 of content.json
  p.columns = columns;
  p.rows = rows;
  p.rotation = true;
  p.style = 1;
  p.seed = 77;
  return p;
}

class PlayCodeTest : public menu_test::MenuTest {
 protected:
  void TearDown() override {
    Share::SetPaster(nullptr);
    MenuTest::TearDown();
  }
  // Opens the menu (the last of ten levels an own picture), the panel, and
  // pastes `clipboard`.
  void PasteInMenu(const std::string& clipboard) {
    OpenMenu(10, [](Settings& s) { s.OwnIds = {kOwnId}; });
    Share::SetPaster([clipboard](const Share::Done& done) { done(clipboard); });
    Tap(Find("TopBar/OpenCode"));
    ASSERT_TRUE(Find("PanelCode")->activeInHierarchy());
    before = Prefs::Global().All();
    Tap(Find("PanelCode/Card/Paste"));
  }
  std::string Message() { return Find("PanelCode/Card/Message")->GetComponent<Text>()->text; }

  std::map<std::string, int> before;
};

TEST_F(PlayCodeTest, AGoodCodeChoosesItsPuzzleAndLoadsTheGame) {
  PasteInMenu(PuzzleCode::Encode(Bridge(9, 6)));
  EXPECT_FALSE(Find("PanelCode")->activeInHierarchy());
  EXPECT_TRUE(Find("Loading")->activeInHierarchy());
  EXPECT_EQ(settings->GetLevel(), 2);
  EXPECT_EQ(int(settings->GetComplexity()), 1);
  EXPECT_EQ(settings->GetCutStyle(), 1);
  EXPECT_TRUE(settings->GetPovorot());
  EXPECT_FALSE(settings->GetLoading());
  int32_t seed = 0;
  EXPECT_TRUE(settings->TakeCodeSeed(seed));
  EXPECT_EQ(seed, 77);
}

TEST_F(PlayCodeTest, AnOwnPictureStoredHereIsFoundByItsHash) {
  PuzzleCode::Puzzle p = Bridge(6, 4);
  p.own = true;
  p.ownId = kOwnId;
  PasteInMenu(PuzzleCode::Encode(p));
  EXPECT_EQ(settings->GetLevel(), 9);
  EXPECT_EQ(int(settings->GetComplexity()), 0);
}

struct Bad {
  const char* name;
  std::string clipboard;
  const char* why;
};

class PlayCodeBadTest : public PlayCodeTest, public ::testing::WithParamInterface<Bad> {};

TEST_P(PlayCodeBadTest, SaysWhyAndChangesNothing) {
  PasteInMenu(GetParam().clipboard);
  EXPECT_TRUE(Find("PanelCode")->activeInHierarchy());
  EXPECT_FALSE(Find("Loading")->activeInHierarchy());
  EXPECT_NE(Message().find(GetParam().why), std::string::npos) << Message();
  EXPECT_EQ(Prefs::Global().All(), before);
}

PuzzleCode::Puzzle NotHere() {
  PuzzleCode::Puzzle p = Bridge(6, 4);
  p.own = true;
  p.ownId = "fedcba9876543210";
  return p;
}

std::string Mistyped() {
  std::string code = PuzzleCode::Encode(Bridge(9, 6));
  code[6] = code[6] == 'Z' ? 'Y' : 'Z';
  return code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PlayCodeBadTest,
    ::testing::Values(Bad{"EmptyClipboard", "", "no code"},
                      Bad{"Words", "see you tomorrow!", "not a puzzle code"},
                      Bad{"Mistyped", Mistyped(), "mistyped"},
                      Bad{"AnotherVersion", "4" + PuzzleCode::Encode(Bridge(9, 6)).substr(1),
                          "another version"},
                      Bad{"OwnPictureNotHere", PuzzleCode::Encode(NotHere()), "not on this device"},
                      Bad{"GridNotOffered", PuzzleCode::Encode(Bridge(13, 7)), "does not offer"}),
    [](const ::testing::TestParamInfo<Bad>& b) { return b.param.name; });

TEST_F(PlayCodeTest, ANoticeFromBeforeTheMenuOpensThePanel) {
  Settings::SetNotice("This code is mistyped.");
  OpenMenu();
  EXPECT_TRUE(Find("PanelCode")->activeInHierarchy());
  EXPECT_EQ(Message(), "This code is mistyped.");
  EXPECT_EQ(Settings::TakeNotice(), "") << "taken once";
}

}  // namespace
}  // namespace snapfit
