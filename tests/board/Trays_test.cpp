// The sorting trays below the board's frame: the model (a piece in one tray
// at most, places, undo snapshots, sorting), its file (written and read back,
// every damaged form refused whole), the undo history's tray records (kept in
// UNDO.xml only for moves that changed the trays), the colour order and the
// strip's slots (hit, drop place, scroll within the tray, what is in sight).
#include "board/Trays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/MoveHistory.h"
#include "board/PieceColour.h"
#include "board/TraySave.h"
#include "board/TrayStrip.h"

namespace snapfit {
namespace {

using List = std::vector<int32_t>;

// Reset(10) gives pieces 0 to 9, so piece 10 is refused. A Put without a place adds at the tray's
// end, and a Put with one inserts there, moving later pieces back. Putting a piece that already
// lies in a tray takes it out of the old one first.
TEST(Trays, APieceLiesInOneTrayAtMostAndKeepsItsPlace) {
  Trays t;
  t.Reset(10);
  EXPECT_FALSE(t.Used());
  EXPECT_TRUE(t.Put(3, 0));
  EXPECT_TRUE(t.Put(5, 0));
  EXPECT_TRUE(t.Put(7, 0, 1));  // between 3 and 5
  EXPECT_EQ(t.Pieces(0), (List{3, 7, 5}));
  EXPECT_TRUE(t.Put(7, 2));  // moved, not copied
  EXPECT_EQ(t.Pieces(0), (List{3, 5}));
  EXPECT_EQ(t.TrayOf(7), 2);
  EXPECT_TRUE(t.Used());
  EXPECT_FALSE(t.Put(10, 0)) << "out of range";
  EXPECT_FALSE(t.Put(1, Trays::kCount));
  EXPECT_TRUE(t.Take(3));
  EXPECT_FALSE(t.Take(3));
  EXPECT_EQ(t.TrayOf(3), -1);
  // Noted steps take back exactly what was done, the last first.
  t.Put(9, 0);  // tray 0: 5 9
  // Only changes from here on are noted. The Put of piece 9 just before is not, which is why it is
  // still in tray 0 after the Revert.
  t.BeginSteps();
  t.Put(1, 1);
  t.Take(5);
  t.Put(7, 0, 0);  // from tray 2 to the front of tray 0
  t.Put(9, 3);
  // The keys are indexed by piece number, not by place in the tray, so there is one for each of
  // the ten pieces.
  t.SortBy(0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
  // TakeSteps hands the noted steps over and ends the noting. The five calls give five steps: a
  // move from one tray to another counts as one, and a sort is noted even when the tray holds a
  // single piece.
  const Trays::Steps steps = t.TakeSteps();
  EXPECT_FALSE(t.NotingSteps());
  EXPECT_EQ(steps.size(), 5u);
  EXPECT_EQ(t.Pieces(0), List{7});
  // Going backwards matters, since each step's place is right only for the state just after it.
  // Piece 9 must be back from tray 3 and piece 7 out of tray 0 before 5 returns to the front.
  t.Revert(steps);
  EXPECT_EQ(t.Pieces(0), (List{5, 9}));
  EXPECT_EQ(t.Pieces(1), List{});
  EXPECT_EQ(t.Pieces(2), List{7});
  EXPECT_EQ(t.Pieces(3), List{});
  EXPECT_EQ(t.TrayOf(1), -1);
  EXPECT_EQ(t.TrayOf(7), 2);
  // A step that does not fit (an order of other pieces) is left out.
  t.Revert({Trays::Step{-1, 0, 0, {5, 1}}});
  EXPECT_EQ(t.Pieces(0), (List{5, 9}));
}

TEST(Trays, SortingIsStableByKey) {
  Trays t;
  t.Reset(6);
  for (int i : {0, 1, 2, 3, 4}) t.Put(i, 1);
  // By piece number, 3 has key 0.0, 1 has 0.1, 0 and 2 share 0.5, and 4 has 0.9. The tie keeps 0
  // before 2, the order they were put in. Piece 5 has a key too, though it lies in no tray.
  t.SortBy(1, {0.5f, 0.1f, 0.5f, 0.0f, 0.9f, 0});
  EXPECT_EQ(t.Pieces(1), (List{3, 1, 0, 2, 4}));
}

struct ListCase {
  const char* name;
  std::string text;
  bool ok;
  // Compared only when ok is true; refused cases leave it empty.
  List list;
};

class TrayLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(TrayLists, AreReadOnlyAsWritten) {
  const ListCase& c = GetParam();
  List out;
  std::string error;
  // The count of 10 allows numbers 0 to 9, so "3 17 4" is refused for its 17 while "3 9 4" passes.
  EXPECT_EQ(Trays::ParseList(c.text, 10, out, error), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(out, c.list);
    EXPECT_EQ(Trays::ListText(out), c.text);
  } else {
    EXPECT_FALSE(error.empty());
  }
}

// The case names become part of the test names, so GoogleTest needs them unique and made of plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TrayLists,
                         ::testing::Values(ListCase{"Empty", "", true, {}},
                                           ListCase{"Three", "3 17 4", false, {}},
                                           ListCase{"InRange", "3 9 4", true, {3, 9, 4}},
                                           ListCase{"Negative", "-1", false, {}},
                                           ListCase{"TwoSpaces", "1  2", false, {}},
                                           ListCase{"Trailing", "1 ", false, {}},
                                           ListCase{"Letters", "1 x", false, {}},
                                           ListCase{"Plus", "+1", false, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

// A name is kept to kNameMax characters, never cut inside one.
TEST(Trays, ANameIsCutToItsLimitInWholeCharacters) {
  // The kept names below are counted out for a limit of 12, so a changed limit stops the build
  // here. The limit counts characters, not bytes: the accented case keeps three groups of four
  // characters, which take 15 bytes in UTF-8.
  static_assert(Trays::kNameMax == 12);
  const struct {
    std::string given, kept;
  } cases[] = {{"Sky", "Sky"},
               {"Strawberries", "Strawberries"},
               {"Strawberries and cream", "Strawberries"},
               {"\xC3\x85re \xC3\x85re \xC3\x85re \xC3\x85re", "\xC3\x85re \xC3\x85re \xC3\x85re "},
               {"", ""}};
  Trays t;
  t.Reset(4);
  for (const auto& c : cases) {
    t.SetName(1, c.given);
    EXPECT_EQ(t.Name(1), c.kept) << c.given;
  }
}

// The damaged-file cases search for this tray's written text, such as pieces="11" or current="3",
// so a change here needs the same change there. Tray 0 holds 4 before 2, so a reader that sorted
// the pieces would be noticed, and the name has characters that XML must escape.
Trays Sample() {
  Trays t;
  t.Reset(20);
  t.Put(4, 0);
  t.Put(2, 0);
  t.Put(11, 3);
  t.SetName(3, "sky & <sea>");
  t.SetCurrent(3);
  t.SetOpen(true);
  return t;
}

TEST(TraySave, ReadsBackWhatItWrote) {
  // The game value needs 44 bits, so it would not survive being held in 32.
  TraySave::Header h{1, 2, 20, 0xabcdef12345ull};
  const std::string text = TraySave::Serialize(Sample(), h);
  Trays back;
  TraySave::Header got;
  std::string error;
  ASSERT_TRUE(TraySave::Deserialize(text, 20, back, got, error)) << error;
  EXPECT_EQ(got.game, h.game);
  EXPECT_EQ(got.level, 2);
  EXPECT_EQ(back.Pieces(0), (List{4, 2}));
  EXPECT_EQ(back.Pieces(3), List{11});
  EXPECT_EQ(back.Name(3), "sky & <sea>");
  EXPECT_EQ(back.Current(), 3);
  EXPECT_TRUE(back.Open());
  EXPECT_EQ(back.TrayOf(11), 3);
}

struct FileCase {
  const char* name;
  std::string from, to;  // a change of the good text
};

class DamagedTrayFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(DamagedTrayFiles, AreRefusedWhole) {
  const FileCase& c = GetParam();
  // The game value is written in hexadecimal: 77 appears as 4d, which the NoChecksum case looks
  // for.
  std::string text = TraySave::Serialize(Sample(), {0, 0, 20, 77});
  const size_t at = text.find(c.from);
  // Stops a case whose text no longer occurs in the file, as replace would throw at npos.
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, c.from.size(), c.to);
  // The target starts filled, so a reader that cleared it before finding the damage would fail the
  // last check.
  Trays kept = Sample();
  TraySave::Header h;
  std::string error;
  EXPECT_FALSE(TraySave::Deserialize(text, 20, kept, h, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(kept.Pieces(0), (List{4, 2})) << "left as it was";
}

// Each case makes one change. With 20 pieces the highest number is 19, and with four trays the
// highest current is 3, so 20 and 4 are the first values out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTrayFiles,
    ::testing::Values(FileCase{"Cut", "</Trays>", ""}, FileCase{"NoRoot", "<Trays", "<Tables"},
                      FileCase{"PieceTwice", "pieces=\"11\"", "pieces=\"4\""},
                      FileCase{"PieceOutOfRange", "pieces=\"11\"", "pieces=\"20\""},
                      FileCase{"CurrentOutOfRange", "current=\"3\"", "current=\"4\""},
                      FileCase{"NoChecksum", "game=\"4d\"", "game=\"\""},
                      FileCase{"FifthTray", "</Trays>", "<Tray name=\"\" pieces=\"\" /></Trays>"},
                      FileCase{"LongName", "sky &amp;", "a very long name indeed"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MoveHistoryTrays, ATrayMoveIsARecordAndOnlyItWritesTrays) {
  MoveHistory h;
  MoveHistory::Record plain;
  plain.pieces.push_back({1, {}});
  h.Push(plain);
  MoveHistory::FileHeader header;
  header.pieces = 20;
  EXPECT_EQ(h.Serialize(header).find("<Tray"), std::string::npos);
  MoveHistory::Record trayOnly;
  // A step holds a piece, the tray and place to return it to, and an order. Piece 4 goes back to
  // no tray (-1), and piece 11 to place 5 of tray 2. A piece of -1 marks a sort, here restoring
  // tray 3 to 11, 2.
  trayOnly.trays = {{4, -1, 0, {}}, {11, 2, 5, {}}, {-1, 3, 0, {11, 2}}};
  h.Push(trayOnly);
  ASSERT_EQ(h.size(), 2u) << "a record with trays alone is kept";
  const std::string text = h.Serialize(header);
  MoveHistory back;
  std::string error;
  ASSERT_TRUE(back.Deserialize(text, 20, header, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back.records()[0].trays.empty());
  EXPECT_EQ(back.records()[1].trays, trayOnly.trays);
  // Steps out of range are damage.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"tray=\"2\"", "tray=\"4\""},
                                 {"i=\"11\"", "i=\"20\""},
                                 {"pieces=\"11 2\"", "pieces=\"\""}}) {
    // Each damage is made in a fresh copy: a tray past 3, a piece past 19, and a sort step without
    // pieces.
    std::string bad = text;
    bad.replace(bad.find(from), from.size(), to);
    EXPECT_FALSE(back.Deserialize(bad, 20, header, error)) << to;
  }
  Trays::Steps undone;
  // Undo takes the newest record and hands its tray steps out through the last argument, in the
  // form Trays::Revert accepts.
  ASSERT_TRUE(h.Undo({}, 1, &undone));
  EXPECT_EQ(undone, trayOnly.trays);
}

TEST(PieceColour, HuesGoRoundAndGreysComeAfterFromDarkToLight) {
  const Color order[] = {{0.9f, 0.1f, 0.1f, 1}, {0.95f, 0.85f, 0.1f, 1}, {0.1f, 0.7f, 0.2f, 1},
                         {0.1f, 0.3f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 1},   {0.9f, 0.9f, 0.9f, 1}};
  // Checking each neighbouring pair is enough to prove the whole order. Hues stay below 1 and
  // greys start at 1, so one comparison of numbers sorts both groups.
  for (size_t k = 1; k < std::size(order); ++k)
    EXPECT_LT(ColourOrder(order[k - 1]), ColourOrder(order[k])) << k;
  EXPECT_LT(ColourOrder({0.2f, 0.6f, 1.0f, 1}), 1.0f);
  EXPECT_GE(ColourOrder({0.5f, 0.5f, 0.5f, 1}), 1.0f);
}

TEST(TrayStrip, SlotsScrollWithinTheTrayAndOnlyTheSlotsInSightAreListed) {
  TrayStrip across;
  // The first rectangle is the whole strip and the second the slots; the 50 pixels between y 100
  // and 150 are the tabs.
  across.SetArea({0, 100, 500, 150}, {0, 150, 500, 100});  // a row of 100-pixel slots
  ASSERT_TRUE(across.Shown());
  EXPECT_TRUE(across.Across());
  EXPECT_EQ(across.Cell(), 100);
  EXPECT_EQ(across.SlotAt(0, {250, 200}, 20), 2);
  EXPECT_EQ(across.SlotAt(0, {250, 200}, 2), -1) << "no piece there";
  EXPECT_EQ(across.SlotAt(0, {250, 120}, 20), -1) << "on the tabs";
  // The drop place turns at a slot's middle. Slot 2 spans 200 to 300, so 240 inserts before it and
  // 260 after it.
  EXPECT_EQ(across.InsertAt(0, {240, 200}, 20), 2);
  EXPECT_EQ(across.InsertAt(0, {260, 200}, 20), 3);
  // The pair is the first slot and one past the last.
  EXPECT_EQ(across.Visible(0, 20), (std::pair<int, int>{0, 5}));
  across.ScrollBy(0, 1e6f, 20);
  // Twenty slots take 2000 pixels and 500 are in view, which leaves 1500 to scroll.
  EXPECT_EQ(across.Scroll(0), 1500) << "no further than the last slot";
  EXPECT_EQ(across.Visible(0, 20), (std::pair<int, int>{15, 20}));
  EXPECT_EQ(across.Scroll(1), 0) << "each tray keeps its own";
  across.ScrollBy(0, -1e6f, 20);
  EXPECT_EQ(across.Scroll(0), 0);
  across.ShowSlot(0, 12, 20);
  // Scrolling forward stops with slot 12 as the last in sight, so the range ends at 13.
  EXPECT_EQ(across.Visible(0, 20).second, 13);

  TrayStrip standing;
  standing.SetArea({800, 0, 200, 600}, {800, 100, 200, 400});  // two columns of 100
  EXPECT_FALSE(standing.Across());
  EXPECT_EQ(standing.Lanes(), 2);
  // Rows count down from the greatest y. The slots end at y 500, so y 450 lies in row 0, where the
  // second column is slot 1; y 350 lies in row 1, whose first column is slot 2.
  EXPECT_EQ(standing.SlotAt(0, {950, 450}, 20), 1);
  EXPECT_EQ(standing.SlotAt(0, {850, 350}, 20), 2);
  EXPECT_EQ(standing.Visible(0, 20), (std::pair<int, int>{0, 8}));
  EXPECT_EQ(standing.Drawn(0, 20), (std::pair<int, int>{0, 8}));
  // Half a row scrolled: four rows and two halves in sight, the four drawn,
  // so no piece reaches over the tabs or the buttons at the strip's ends.
  standing.ScrollBy(0, 50, 20);
  EXPECT_EQ(standing.Visible(0, 20), (std::pair<int, int>{0, 10}));
  // The view covers 50 to 450 of the rows' length: rows 0 and 4 are cut in half, and rows 1 to 3
  // are whole, which are slots 2 to 7.
  EXPECT_EQ(standing.Drawn(0, 20), (std::pair<int, int>{2, 8}));
  across.ScrollBy(0, 50, 20);
  EXPECT_EQ(across.Drawn(0, 20), across.Visible(0, 20)) << "a row's ends are the screen's";
  TrayStrip folded;
  folded.SetArea({}, {});
  EXPECT_FALSE(folded.Contains({1, 1}));
}

}  // namespace
}  // namespace snapfit
