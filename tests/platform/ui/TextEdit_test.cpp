// The edited text of a field: typing, the editing keys, accept and cancel,
// the length limit, UTF-8 and characters the field cannot show.
#include "platform/ui/TextEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snapfit {
namespace {

using K = TextInputEvent::Kind;

struct EditCase {
  // Also used as the test's name by the generator at the end of the suite, so it must be unique
  // and made of letters and digits, without spaces.
  std::string name;
  std::string start;
  int maxChars;
  std::vector<TextInputEvent> events;
  std::string text;
  // Counted in characters, like maxChars, not in bytes: æ€😀 takes nine bytes and leaves the caret
  // at 3.
  int caret;
  // Last and defaulted, so that rows where nothing is refused can leave it out.
  bool refused = false;
};

class TextEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextEditCases, EndsWithTheTextAndCaret) {
  const EditCase& c = GetParam();
  TextEdit edit;
  // Reset puts the caret at the end of the start text, which is why a row that begins with Insert
  // appends. A start that is too long is cut without counting as refused.
  edit.Reset(c.start, c.maxChars);
  // Each event must leave the edit open, so Accept and Cancel cannot stand in these rows; they
  // have their own test below.
  for (const TextInputEvent& e : c.events) EXPECT_EQ(edit.Apply(e), TextEdit::Outcome::Editing);
  EXPECT_EQ(edit.text(), c.text);
  EXPECT_EQ(edit.caret(), c.caret);
  EXPECT_EQ(edit.refusedSome(), c.refused);
}

const char* const kAe = "\xC3\xA6";          // æ, two bytes
const char* const kEuro = "\xE2\x82\xAC";    // €, three bytes
const char* const kSmile = "\xF0\x9F\x98\x80";  // 😀, four bytes

// In the arrows row the caret goes from 3 to 1, X moves it to 2, and three Rights stop at 4, the
// end. In the malformed row 0xFF and the lone 0xC3 are not UTF-8; the literal is split because b
// and d are hex digits and would join the escape before them. The third value of a Replace is the
// caret, where -1 means the end, and it is held to the cut text: 6 becomes 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditCases,
    ::testing::Values(
        EditCase{"TypingAppendsAtTheEnd", "dog", 40, {{K::Insert, " on"}, {K::Insert, "e"}}, "dog one", 7},
        EditCase{"BackspaceTakesTheCharacterBeforeTheCaret", "dogs", 40, {{K::Backspace}}, "dog", 3},
        EditCase{"BackspaceAtTheStartDoesNothing", "ab", 40, {{K::Home}, {K::Backspace}}, "ab", 0},
        EditCase{"DeleteTakesTheCharacterAfterTheCaret", "abc", 40, {{K::Home}, {K::Delete}}, "bc", 0},
        EditCase{"DeleteAtTheEndDoesNothing", "abc", 40, {{K::Delete}}, "abc", 3},
        EditCase{"ArrowsMoveTheCaretWithinTheText", "abc", 40,
                 {{K::Left}, {K::Left}, {K::Insert, "X"}, {K::Right}, {K::Right}, {K::Right}},
                 "aXbc", 4},
        EditCase{"HomeAndEnd", "abc", 40, {{K::Home}, {K::Insert, "<"}, {K::End}, {K::Insert, ">"}},
                 "<abc>", 5},
        EditCase{"TheLimitKeepsTheFirstCharacters", "", 5, {{K::Insert, "abcdefgh"}}, "abcde", 5, true},
        EditCase{"AtTheLimitATypedCharacterIsRefused", "abcde", 5, {{K::Home}, {K::Insert, "x"}},
                 "abcde", 0, true},
        EditCase{"ATooLongStartIsCut", "abcdefgh", 4, {}, "abcd", 4},
        EditCase{"TheLimitCountsCharactersNotBytes", "", 3,
                 {{K::Insert, std::string(kAe) + kEuro + kSmile + "z"}},
                 std::string(kAe) + kEuro + kSmile, 3, true},
        EditCase{"BackspaceTakesAWholeMultiByteCharacter", std::string("a") + kSmile, 40,
                 {{K::Backspace}}, "a", 1},
        EditCase{"MalformedUtf8AndControlsAreNotTaken", "", 40,
                 {{K::Insert, "a\xFF" "b\tc\n\x7F" "d\xC3"}}, "abcd", 4, true},
        EditCase{"ThePlatformsWholeTextReplacesItWithItsCaret", "old", 40,
                 {{K::Replace, "brand new", 5}}, "brand new", 5},
        EditCase{"AReplacedTextAtTheEndWithoutACaret", "old", 40, {{K::Replace, "new", -1}}, "new", 3},
        EditCase{"AReplacedTextIsLimitedToo", "", 3, {{K::Replace, "abcdef", 6}}, "abc", 3, true}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return p.param.name; });

TEST(TextEdit, EnterAcceptsAndEscapeCancelsKeepingTheText) {
  TextEdit edit;
  edit.Reset("cat", 40);
  EXPECT_EQ(edit.Apply({K::Accept}), TextEdit::Outcome::Accepted);
  EXPECT_EQ(edit.text(), "cat");
  // The same edit is used again after Accept: it does not lock itself, so ending the editing is up
  // to its owner.
  EXPECT_EQ(edit.Apply({K::Cancel}), TextEdit::Outcome::Cancelled);
  EXPECT_EQ(edit.text(), "cat");
}

TEST(TextEdit, CharactersTheFieldCannotShowAreNotTaken) {
  TextEdit edit;
  // Asked per code point, not per byte: é is 0xE9 and passes, while П (0x41F) and 漢 (0x6F22) do
  // not.
  edit.accepts = [](char32_t c) { return c < 0x250; };  // Latin only
  edit.Reset("", 40);
  edit.Apply({K::Insert, "Caf\xC3\xA9 \xD0\x9F\xE6\xBC\xA2!"});  // "Café П漢!"
  // A refused character is left out alone; the "!" after it is still taken.
  EXPECT_EQ(edit.text(), "Caf\xC3\xA9 !");
  EXPECT_TRUE(edit.refusedSome());
  edit.Reset("again", 40);
  EXPECT_FALSE(edit.refusedSome()) << "a reset forgets what was refused";
  EXPECT_EQ(edit.textBeforeCaret(), "again");
}

}  // namespace
}  // namespace snapfit
