// "Play a code" in the menu: the top bar's button opens the panel, Paste
// reads the clipboard (a paster installed here, as a backend installs one),
// and a code that names a puzzle here chooses its game and starts loading
// it; a bad code (a table) keeps the panel open with its reason and leaves
// the store as it was. A notice from before the menu opened shows at once.
// The field takes a typed code (injected through the platform's text input,
// as a keyboard gives it): Enter or Play plays it, Escape or Close closes the
// panel, and Paste fills it.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "MenuTestKit.h"
#include "platform/input/TextInput.h"
#include "platform/services/Share.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "settings/PuzzleCode.h"

namespace snapfit {
namespace {

using menu_test::kFrame;

// Sixteen hex digits, the same form as the id in NotHere, so the two differ only in whether the
// settings list them.
constexpr const char* kOwnId = "0123456789abcdef";

// A code for a bundled picture. The grid decides what becomes of it in these tests: 9 by 6 selects
// complexity 1, 6 by 4 selects complexity 0, and 13 by 7 is refused as not offered.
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
  // The paster and the text input are static state that would outlive the fixture, so both are
  // reset here before the base class takes the scene down.
  void TearDown() override {
    Share::SetPaster(nullptr);
    TextInput::Stop();
    MenuTest::TearDown();
  }
  // Opens the menu (the last of ten levels an own picture), the panel, and
  // pastes `clipboard`.
  void PasteInMenu(const std::string& clipboard) {
    // With ten levels and one own id, the own picture takes the last index, 10 - 1 = 9.
    OpenMenu(10, [](Settings& s) { s.OwnIds = {kOwnId}; });
    // The text is captured by value because the paster stays installed after this helper returns.
    // It answers at once, so the result arrives within the frames that the tap on Paste runs.
    Share::SetPaster([clipboard](const Share::Done& done) { done(clipboard); });
    Tap(Find("TopBar/OpenCode"));
    ASSERT_TRUE(Find("PanelCode")->activeInHierarchy());
    // Taken after the menu has opened, so that anything stored on the way there does not count as
    // a change made by the code.
    before = Prefs::Global().All();
    Tap(Find("PanelCode/Card/Paste"));
  }
  // Opens the menu and the panel, and types `events`, one frame after the other.
  void TypeInMenu(const std::vector<TextInputEvent>& events) {
    OpenMenu(10, [](Settings& s) { s.OwnIds = {kOwnId}; });
    Tap(Find("TopBar/OpenCode"));
    ASSERT_TRUE(Find("PanelCode")->activeInHierarchy());
    ASSERT_TRUE(TextInput::active()) << "the field asks for text (a phone's keyboard opens)";
    before = Prefs::Global().All();
    // Each event gets its own frame, so a later one such as Accept meets a field that has already
    // taken the text before it.
    for (const TextInputEvent& e : events) {
      TextInput::Push(e);
      engine.Step(kFrame);
    }
  }
  std::string Label() { return Find("PanelCode/Card/Field/Label")->GetComponent<Text>()->text; }
  // Holds only for a code made from Bridge(9, 6): level, style, rotation and seed come from there,
  // and the grid gives complexity 1.
  void ExpectBridgeLoading() {
    EXPECT_FALSE(Find("PanelCode")->activeInHierarchy());
    EXPECT_FALSE(TextInput::active());
    EXPECT_TRUE(Find("Loading")->activeInHierarchy());
    EXPECT_EQ(settings->GetLevel(), 2);
    EXPECT_EQ(int(settings->GetComplexity()), 1);
    EXPECT_EQ(settings->GetCutStyle(), 1);
    EXPECT_TRUE(settings->GetPovorot());
    // Starts at a value other than 77, so the check below proves that the call filled it in.
    int32_t seed = 0;
    EXPECT_TRUE(settings->TakeCodeSeed(seed));
    EXPECT_EQ(seed, 77);
  }
  std::string Message() { return Find("PanelCode/Card/Message")->GetComponent<Text>()->text; }

  // The whole store as it was just before the code was pasted or typed; tests that expect no
  // change compare against it.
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

using K = TextInputEvent::Kind;

// Turns "AB-1C" into "ab1c", the way a player may type a code by hand. The cast is needed because
// tolower is undefined for negative char values.
std::string LowerWithoutDashes(std::string code) {
  std::string out;
  for (char c : code)
    if (c != '-') out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Typed {
  const char* name;
  std::string code;
};

// The fixture already derives from the test base class, so only the parameter interface is added.
class PlayCodeTypedTest : public PlayCodeTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(PlayCodeTypedTest, EnterPlaysTheTypedCode) {
  TypeInMenu({{K::Insert, GetParam().code}});
  EXPECT_EQ(Label(), GetParam().code);
  EXPECT_TRUE(Find("PanelCode")->activeInHierarchy()) << "nothing plays before Enter";
  // Pushing only queues the event; the step after it lets the field handle it.
  TextInput::Push({K::Accept});
  engine.Step(kFrame);
  ExpectBridgeLoading();
}

// No extra step is needed here, since Tap runs three frames itself.
TEST_P(PlayCodeTypedTest, PlayPlaysTheTypedCode) {
  TypeInMenu({{K::Insert, GetParam().code}});
  Tap(Find("PanelCode/Card/Play"));
  ExpectBridgeLoading();
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PlayCodeTypedTest,
    ::testing::Values(Typed{"AsGiven", PuzzleCode::Encode(Bridge(9, 6))},
                      Typed{"LowerCaseWithoutDashes",
                            LowerWithoutDashes(PuzzleCode::Encode(Bridge(9, 6)))}),
    [](const ::testing::TestParamInfo<Typed>& p) { return p.param.name; });

TEST_F(PlayCodeTest, ATypedCodeMendedAfterItsReasonPlays) {
  std::string code = PuzzleCode::Encode(Bridge(9, 6));
  const char last = code.back();
  // Whatever the last character is, its replacement differs from it: Z becomes Y, anything else
  // becomes Z.
  code.back() = last == 'Z' ? 'Y' : 'Z';
  TypeInMenu({{K::Insert, code}, {K::Accept}});
  EXPECT_TRUE(Find("PanelCode")->activeInHierarchy());
  EXPECT_FALSE(Find("Loading")->activeInHierarchy());
  EXPECT_NE(Message().find("mistyped"), std::string::npos) << Message();
  EXPECT_EQ(Prefs::Global().All(), before) << "nothing is changed";
  EXPECT_TRUE(TextInput::active()) << "the field goes on asking, the code kept to mend";
  EXPECT_EQ(Label(), code);
  // Undoes the change above by removing the wrong last character and typing the right one. All
  // three events are handled in one frame, in the order pushed.
  TextInput::Push({K::Backspace});
  TextInput::Push({K::Insert, std::string(1, last)});
  TextInput::Push({K::Accept});
  engine.Step(kFrame);
  ExpectBridgeLoading();
}

TEST_F(PlayCodeTest, EscapeOrCloseChangesNothing) {
  // Both passes share one fixture; TypeInMenu opens the menu afresh, so the second does not build
  // on the panel the first left open.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Close");
    TypeInMenu({{K::Insert, PuzzleCode::Encode(Bridge(9, 6))}});
    if (escape) {
      TextInput::Push({K::Cancel});
      engine.Step(kFrame);
    } else {
      Tap(Find("PanelCode/Card/CloseCode"));
    }
    EXPECT_FALSE(Find("PanelCode")->activeInHierarchy());
    EXPECT_FALSE(TextInput::active());
    EXPECT_FALSE(Find("Loading")->activeInHierarchy());
    EXPECT_EQ(Prefs::Global().All(), before);
    Tap(Find("TopBar/OpenCode"));
    EXPECT_EQ(Label(), "") << "the panel opens again with an empty field";
  }
}

// The text is deliberately no code: a good one would close the panel before the field could be
// read.
TEST_F(PlayCodeTest, PasteFillsTheField) {
  PasteInMenu("see you tomorrow!");
  EXPECT_EQ(Label(), "see you tomorrow!");
  EXPECT_TRUE(TextInput::active());
}

TEST_F(PlayCodeTest, AnOwnPictureStoredHereIsFoundByItsHash) {
  // Bridge also fills in a bundled picture, yet level 9 rather than 2 is expected, so the own flag
  // decides which id counts.
  PuzzleCode::Puzzle p = Bridge(6, 4);
  p.own = true;
  p.ownId = kOwnId;
  PasteInMenu(PuzzleCode::Encode(p));
  EXPECT_EQ(settings->GetLevel(), 9);
  EXPECT_EQ(int(settings->GetComplexity()), 0);
}

// The last field is only a fragment of the expected message, so the wording around it may change
// freely.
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

// A well-formed code that decodes but names an own picture missing from the settings' list, so it
// fails at the lookup and not as mistyped.
PuzzleCode::Puzzle NotHere() {
  PuzzleCode::Puzzle p = Bridge(6, 4);
  p.own = true;
  p.ownId = "fedcba9876543210";
  return p;
}

// Swaps the seventh character for a different one, leaving the length and the first character as
// they were.
std::string Mistyped() {
  std::string code = PuzzleCode::Encode(Bridge(9, 6));
  code[6] = code[6] == 'Z' ? 'Y' : 'Z';
  return code;
}

// AnotherVersion replaces only the first character and must report the version, not a typing
// error, although the rest no longer matches. GridNotOffered is a valid code whose 13 by 7 grid
// belongs to no difficulty.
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
  // Set before any scene exists, and no tap follows: the menu itself must pick the notice up by
  // its first frame.
  Settings::SetNotice("This code is mistyped.");
  OpenMenu();
  EXPECT_TRUE(Find("PanelCode")->activeInHierarchy());
  EXPECT_EQ(Message(), "This code is mistyped.");
  EXPECT_EQ(Settings::TakeNotice(), "") << "taken once";
}

}  // namespace
}  // namespace snapfit
