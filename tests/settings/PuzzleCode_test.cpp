// Puzzle codes: every puzzle comes back from its code whole (a table of
// pictures, grids, styles, seeds and the rotation option), the code is read
// whatever its case, dashes and look-alike letters, and a bad code (a table)
// is refused with its reason.
#include "settings/PuzzleCode.h"

#include <gtest/gtest.h>

#include <string>

namespace snapfit {
namespace {

// The name becomes the last part of the test's name, so it must be unique in its table and hold
// nothing but letters, digits and underscores.
struct RoundTrip {
  const char* name;
  PuzzleCode::Puzzle puzzle;
};

// Fields are set as given with no range check, so the tests below can also build puzzles that
// Encode must refuse.
PuzzleCode::Puzzle Bundled(const char* stem, int columns, int rows, bool rotation, int style,
                           uint32_t seed) {
  PuzzleCode::Puzzle p;
  p.bundled = PuzzleCode::BundledIdOf(stem);
  p.columns = columns;
  p.rows = rows;
  p.rotation = rotation;
  p.style = style;
  p.seed = seed;
  return p;
}

// Starts from the bundled form for the shared fields, then sets the picture id back to 0, so that
// ownId alone names the picture.
PuzzleCode::Puzzle Own(const char* id, int columns, int rows, bool rotation, int style,
                       uint32_t seed) {
  PuzzleCode::Puzzle p = Bundled("", columns, rows, rotation, style, seed);
  p.bundled = 0;
  p.own = true;
  p.ownId = id;
  return p;
}

class PuzzleCodeRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PuzzleCodeRoundTripTest, ThePuzzleComesBackFromItsCode) {
  const PuzzleCode::Puzzle& p = GetParam().puzzle;
  const std::string code = PuzzleCode::Encode(p);
  ASSERT_FALSE(code.empty());
  // The length depends on the kind of picture alone and counts any dashes: a 1 by 1 grid and a 200
  // by 200 one both take 22 characters.
  EXPECT_EQ(code.size(), p.own ? 34u : 22u) << code;
  PuzzleCode::Puzzle back;
  std::string why;
  ASSERT_TRUE(PuzzleCode::Decode(code, back, why)) << code << ": " << why;
  EXPECT_EQ(back, p) << code;
  // Lower case, no dashes, O for 0 and l for 1 read the same.
  std::string typed;
  // Retypes the code as a player might: "10-AB" would become "lOab". The cast matters because
  // tolower is undefined for a negative char.
  for (const char c : code) {
    if (c == '-') continue;
    typed += c == '0' ? 'O' : c == '1' ? 'l' : char(std::tolower(static_cast<unsigned char>(c)));
  }
  PuzzleCode::Puzzle again;
  // Decodes into a fresh puzzle, so nothing left from the first decode can make this pass. The
  // spaces around the code must be ignored as well.
  ASSERT_TRUE(PuzzleCode::Decode(" " + typed + " ", again, why)) << typed << ": " << why;
  EXPECT_EQ(again, p);
}

// The rows reach for the edges: seeds 0 and 0xFFFFFFFF, one with just the top bit set, the
// smallest grid and the 200 limit, and own ids with the top bit clear and set.
const RoundTrip kRoundTrips[] = {
    {"EasyClassic", Bundled("citrus-fruits", 6, 4, false, 0, 0)},
    {"NormalIrregularTurned", Bundled("cincinnati-bridge", 9, 6, true, 1, 123456789u)},
    {"HeavySquares", Bundled("forest-stream", 12, 8, false, 2, 0xFFFFFFFFu)},
    {"LargestGrid", Bundled("mountain-sunset", 200, 200, true, 1, 0x80000000u)},
    {"OneByOne", Bundled("aitzgorri", 1, 1, false, 0, 42)},
    {"OwnPicture", Own("0123456789abcdef", 26, 19, false, 0, 7)},
    {"OwnPictureIrregular", Own("fedcba9876543210", 115, 87, true, 1, 3000000000u)},
};

INSTANTIATE_TEST_SUITE_P(Puzzles, PuzzleCodeRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& c) { return c.param.name; });

TEST(PuzzleCodeTest, CodesDifferInEveryFieldAndBundledIdsDiffer) {
  const PuzzleCode::Puzzle base = Bundled("citrus-fruits", 6, 4, false, 0, 5);
  const std::string code = PuzzleCode::Encode(base);
  // Each variant changes one field of the base, so an equal code points at the field that Encode
  // dropped.
  for (PuzzleCode::Puzzle other :
       {Bundled("paint-brushes", 6, 4, false, 0, 5), Bundled("citrus-fruits", 7, 4, false, 0, 5),
        Bundled("citrus-fruits", 6, 5, false, 0, 5), Bundled("citrus-fruits", 6, 4, true, 0, 5),
        Bundled("citrus-fruits", 6, 4, false, 2, 5), Bundled("citrus-fruits", 6, 4, false, 0, 6)})
    EXPECT_NE(PuzzleCode::Encode(other), code);
  // The bundled pictures' ids are all different.
  const char* stems[] = {"aitzgorri",       "cincinnati-bridge", "citrus-fruits",
                         "dandelion-seeds", "european-honey-bee", "fig-in-red-bowl",
                         "forest-stream",   "mountain-sunset",   "paint-brushes",
                         "picos-de-europa"};
  // Compared as std::string because != on two char pointers would compare addresses. Two equal ids
  // would make one code stand for two pictures.
  for (const char* a : stems)
    for (const char* b : stems)
      if (std::string(a) != b) {
        EXPECT_NE(PuzzleCode::BundledIdOf(a), PuzzleCode::BundledIdOf(b));
      }
}

TEST(PuzzleCodeTest, APuzzleOutsideWhatCodesHoldHasNoCode) {
  // Each entry breaks a single limit: no columns, 201 rows, style 4, an own id of four digits, and
  // an own id ending in g, which is no hex digit. The refusal is an empty string.
  for (const PuzzleCode::Puzzle& p :
       {Bundled("a", 0, 4, false, 0, 1), Bundled("a", 6, 201, false, 0, 1),
        Bundled("a", 6, 4, false, 4, 1), Own("0123", 6, 4, false, 0, 1),
        Own("0123456789abcdeg", 6, 4, false, 0, 1)})
    EXPECT_EQ(PuzzleCode::Encode(p), "");
}

struct BadCode {
  const char* name;
  std::string text;
  const char* why;  // a part of the reason given
};

// A good code to damage: its characters changed one way or another.
std::string Good() { return PuzzleCode::Encode(Bundled("citrus-fruits", 6, 4, true, 1, 99)); }
// Works on its own copy of the code. The position is not checked, so it must lie inside the code.
std::string WithChar(std::string code, size_t at, char c) {
  code[at] = c;
  return code;
}
// Gives a character that differs from c. Z and 9 step back because the characters after them are
// no letter or digit, which would bring a different reason than a typing slip.
char Other(char c) { return c == 'Z' ? 'Y' : c == '9' ? '8' : char(c + 1); }

class PuzzleCodeBadTest : public ::testing::TestWithParam<BadCode> {};

TEST_P(PuzzleCodeBadTest, IsRefusedWithItsReasonAndLeavesThePuzzleAsItWas) {
  const BadCode& c = GetParam();
  // Filled with a puzzle that no row encodes, so even a partial write by a failing Decode shows in
  // the last comparison.
  PuzzleCode::Puzzle out = Bundled("kept", 3, 3, false, 0, 1);
  const PuzzleCode::Puzzle before = out;
  std::string why;
  EXPECT_FALSE(PuzzleCode::Decode(c.text, out, why)) << c.text;
  // Looks for a part of the reason, so the wording around it may change without touching the
  // table.
  EXPECT_NE(why.find(c.why), std::string::npos) << "reason: " << why;
  EXPECT_EQ(out, before);
}

// The rows also pin which reason wins when several apply. "4AB!-XYZ0" is short and starts like a
// newer version, yet its foreign character is what gets reported. A first character of 3 marks an
// own picture, whose code needs 34 characters, so the 22 here are too short. A mistyped character
// is reported for codes of the right length and version.
INSTANTIATE_TEST_SUITE_P(
    Codes, PuzzleCodeBadTest,
    ::testing::Values(BadCode{"Empty", "", "no code"}, BadCode{"OnlyDashes", "--- -", "no code"},
                      BadCode{"ForeignCharacter", WithChar(Good(), 3, 'U'), "not a puzzle code"},
                      BadCode{"Punctuation", "4AB!-XYZ0", "not a puzzle code"},
                      BadCode{"NewerVersion", WithChar(Good(), 0, '4'), "another version"},
                      BadCode{"VersionZero", WithChar(Good(), 0, '0'), "another version"},
                      // Words read as code characters name a version too: too short first.
                      BadCode{"AWord", "not a code", "too short"},
                      BadCode{"TooShort", Good().substr(0, Good().size() - 1), "too short"},
                      BadCode{"TooLong", Good() + "0", "too long"},
                      BadCode{"OwnFlagOnBundledCode", WithChar(Good(), 0, '3'), "too short"},
                      BadCode{"MistypedSeed", WithChar(Good(), 7, Other(Good()[7])), "mistyped"},
                      BadCode{"MistypedCheck",
                              WithChar(Good(), Good().size() - 1, Other(Good().back())),
                              "mistyped"}),
    [](const ::testing::TestParamInfo<BadCode>& c) { return c.param.name; });

}  // namespace
}  // namespace snapfit
