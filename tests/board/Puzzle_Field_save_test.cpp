// The saved game: the exact text of "GAME.xml", the reader's leniency and
// refusals, the round trip onto a fresh cut, damaged and hostile files, the
// resume flag, and the file a killed save leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BoardTestScene.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

using namespace boardtest;

// The root's opening tag as the writer spells it, shared by the tests that compare whole
// documents. It ends with a newline, so the expected texts below continue straight with the
// two-space indent of the first child element. The hand-made documents given to the reader use a
// bare root tag instead, so the reader has to manage without these attributes.
const std::string kRoot =
    "<XmlPuzzlesSave xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

// ---- The document's text -----------------------------------------------------------

// The text of a document the writer accepts.
std::string TextOf(const XmlPuzzlesSave& doc) {
  std::string text, error;
  // This check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
  // After a refusal the caller still goes on with whatever text there is, and the failure printed
  // here carries the reason.
  EXPECT_TRUE(SerializeXmlPuzzlesSave(doc, text, error)) << error;
  return text;
}

TEST(XmlPuzzlesSaveTest, TwoByTwoBoardIsWrittenInTheSerializersExactForm) {
  BoardScene scene;
  scene.settings->SetComplexity(Complexity::normal);
  scene.settings->SetLevel(3);
  scene.Build(2, 2, 100, 100, 10);
  const Vec3 places[] = {{-1.5f, 2.25f, 0}, {0.1f, -3, 0}, {12.75f, 0.5f, 0}, {-0.3f, -0.7f, 0}};
  const int orders[] = {2, 0, 3, 1};
  for (size_t k = 0; k < 4; ++k) {
    BoardScene::Place(scene.Piece(k), places[k]);
    scene.Entry(int(k) / 2, int(k) % 2).sr->SetSortingOrder(orders[k]);
  }
  // One clockwise quarter turn from upright; one joined pair.
  scene.Piece(1)->transform().SetRotation(Quat::FromEulerZ(-90));
  scene.Piece(0)->SetPzRight();
  scene.Piece(1)->SetPzLeft();
  scene.engine.DeliverFocus(false);

  auto record = [](const std::string& name, int i, const char* x, const char* y, const char* rz,
                   const char* rw, bool left, bool right, int order) {
    return std::string("    <PuzzleSave>\n      <NameObj>") + name + "</NameObj>\n      <i>" +
           std::to_string(i) + "</i>\n      <pos>\n        <x>" + x + "</x>\n        <y>" + y +
           "</y>\n        <z>0</z>\n      </pos>\n      <rot>\n        <x>0</x>\n        <y>0</y>\n"
           "        <z>" +
           rz + "</z>\n        <w>" + rw +
           "</w>\n      </rot>\n"
           "      <HasPzTop>false</HasPzTop>\n      <HasPzBottom>false</HasPzBottom>\n"
           "      <HasPzLeft>" +
           (left ? "true" : "false") +
           "</HasPzLeft>\n"
           "      <HasPzRight>" +
           (right ? "true" : "false") +
           "</HasPzRight>\n"
           "      <SortLayer>" +
           std::to_string(order) + "</SortLayer>\n    </PuzzleSave>\n";
  };
  const std::string expected =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot +
      "  <compl>normal</compl>\n  <level>3</level>\n  <puzzleSave>\n" +
      record("Puzzle(Clone)_0_0", 0, "-1.5", "2.25", "0", "1", false, true, 2) +
      record("Puzzle(Clone)_0_1", 1, "0.1", "-3", "-0.70710677", "0.70710677", true, false, 0) +
      record("Puzzle(Clone)_1_0", 2, "12.75", "0.5", "0", "1", false, false, 3) +
      record("Puzzle(Clone)_1_1", 3, "-0.3", "-0.7", "0", "1", false, false, 1) +
      "  </puzzleSave>\n</XmlPuzzlesSave>";
  EXPECT_EQ(ReadPlainFile(scene.SavePath()), expected);
  EXPECT_TRUE(scene.settings->GetLoading());
}

// An absent list and an empty one are different documents: the first writes no element, the second
// a self-closing one. The difference matters when a game is resumed, where a file without the list
// is logged as a failure.
TEST(XmlPuzzlesSaveTest, EmptyAndAbsentListsAndEscapedNames) {
  XmlPuzzlesSave doc;
  doc.compl_ = Complexity::none;
  doc.level = -1;
  const std::string head = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot +
                           "  <compl>none</compl>\n  <level>-1</level>\n";
  EXPECT_EQ(TextOf(doc), head + "</XmlPuzzlesSave>");
  // This engages the optional with an empty vector. From here on the element is written although
  // it has no records.
  doc.puzzleSave.emplace();
  EXPECT_EQ(TextOf(doc), head + "  <puzzleSave />\n</XmlPuzzlesSave>");

  PuzzleSave r;
  r.NameObj = "a<b & c>d";
  doc.puzzleSave->push_back(r);
  const std::string text = TextOf(doc);
  // A search is enough here, since the layout of a record is pinned by the exact comparison above.
  // The name must then come back unescaped through the reader.
  EXPECT_NE(text.find("<NameObj>a&lt;b &amp; c&gt;d</NameObj>"), std::string::npos);
  XmlPuzzlesSave back;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(text, back, error)) << error;
  ASSERT_TRUE(back.puzzleSave);
  EXPECT_EQ(back.puzzleSave->at(0).NameObj, r.NameObj);
  EXPECT_EQ(back.compl_, Complexity::none);
  EXPECT_EQ(back.level, -1);
}

// The picture, columns and rows are optional. When set, they stand between the level and the piece
// list; when unset, they leave no trace, as the exact texts of the tests above show.
TEST(XmlPuzzlesSaveTest, ChosenCountAndOwnPictureAddTheirElementsAfterTheLevel) {
  XmlPuzzlesSave doc;
  doc.compl_ = Complexity::custom;
  doc.level = 11;
  doc.picture = "0123456789abcdef";
  doc.columns = 40;
  doc.rows = 25;
  doc.puzzleSave.emplace();
  const std::string text = TextOf(doc);
  EXPECT_EQ(text, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kRoot +
                      "  <compl>custom</compl>\n  <level>11</level>\n"
                      "  <picture>0123456789abcdef</picture>\n  <columns>40</columns>\n"
                      "  <rows>25</rows>\n  <puzzleSave />\n</XmlPuzzlesSave>");
  XmlPuzzlesSave back;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(text, back, error)) << error;
  EXPECT_EQ(back.compl_, Complexity::custom);
  EXPECT_EQ(back.picture, doc.picture);
  EXPECT_EQ(back.columns, 40);
  EXPECT_EQ(back.rows, 25);
  // A difficulty's document of a bundled picture has none of them.
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(
      "<XmlPuzzlesSave><compl>easy</compl><level>2</level></XmlPuzzlesSave>", back, error));
  // The document read into still held the picture and the 40 x 25 count from the previous read.
  // Their absence now shows that the reader starts from a blank document and keeps nothing of what
  // the caller passed in.
  EXPECT_FALSE(back.picture || back.columns || back.rows);
  // Being optional does not make an element lenient. A columns element that is present but holds
  // no integer refuses the whole document.
  EXPECT_FALSE(DeserializeXmlPuzzlesSave(
      "<XmlPuzzlesSave><compl>custom</compl><columns>x</columns></XmlPuzzlesSave>", back, error));
}

// Each value is written in as few digits as still identify the float, so 0.1f becomes 0.1 and not
// 0.100000001. The cases include negative zero, the smallest positive float, the largest finite
// one and values on the exponent form.
TEST(XmlPuzzlesSaveTest, FloatsAreTheShortestTextThatReadsBackTheSameValue) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{0.1f, "0.1"},
                        {-0.0f, "-0"},
                        {1e-45f, "1e-45"},
                        {3.4028235e38f, "3.4028235e+38"},
                        {1e8f, "1e+08"},
                        {1e-5f, "1e-05"},
                        {123456.79f, "123456.79"},
                        {-0.70710677f, "-0.70710677"}};
  for (const Case& c : cases) {
    XmlPuzzlesSave doc;
    PuzzleSave r;
    r.pos.y = c.value;
    // Makes a list of one record, a copy of r. The value sits in y because the search below looks
    // for a y element.
    doc.puzzleSave.emplace(1, r);
    const std::string text = TextOf(doc);
    EXPECT_NE(text.find(std::string("<y>") + c.text + "</y>"), std::string::npos) << c.text;
    XmlPuzzlesSave back;
    std::string error;
    ASSERT_TRUE(DeserializeXmlPuzzlesSave(text, back, error)) << error;
    const float read = back.puzzleSave->at(0).pos.y;
    // Negative zero compares equal to zero, so the comparison of values alone would accept a lost
    // minus sign. The sign bit is compared separately for that reason.
    EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.text;
    EXPECT_EQ(read, c.value) << c.text;
  }
}

// One document gathers the liberties the reader allows: no byte order mark, elements in another
// order, spaces around a number, a leading plus sign, 1 for true, and unknown elements at several
// depths. The stray x inside the unknown extra element must not reach a position.
TEST(XmlPuzzlesSaveTest, ReaderAcceptsAnyLayoutOrderAndUnknownElements) {
  const std::string text =
      "<?xml version=\"1.0\"?>\r\n<XmlPuzzlesSave><level> 4 </level><extra><x>1</x></extra>"
      "<compl>heavy</compl><puzzleSave><Note/><PuzzleSave><SortLayer>+7</SortLayer>"
      "<rot><w>1</w><q>9</q></rot><HasPzRight>1</HasPzRight><i>2</i><pos><z>0.5</z>"
      "<x>-2</x></pos><NameObj>n</NameObj><Unknown>x</Unknown></PuzzleSave></puzzleSave>"
      "</XmlPuzzlesSave>";
  XmlPuzzlesSave doc;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(text, doc, error)) << error;
  EXPECT_EQ(doc.compl_, Complexity::heavy);
  EXPECT_EQ(doc.level, 4);
  ASSERT_TRUE(doc.puzzleSave);
  ASSERT_EQ(doc.puzzleSave->size(), 1u);
  const PuzzleSave& r = doc.puzzleSave->front();
  EXPECT_EQ(r.NameObj, "n");
  EXPECT_EQ(r.i, 2);
  EXPECT_EQ(r.SortLayer, 7);
  // The record gives x and z but no y, and y stays 0. In the same way the rotation gives only w,
  // and the flags that are not named stay false.
  EXPECT_EQ(r.pos, (Vec3{-2, 0, 0.5f}));
  EXPECT_EQ(r.rot, (Quat{0, 0, 0, 1}));
  EXPECT_TRUE(r.HasPzRight);
  EXPECT_FALSE(r.HasPzTop);

  XmlPuzzlesSave bare;
  // A lone root is a valid document for the reader. Refusing a game without a list is left to the
  // code that restores the board, as the NoList case further down shows.
  ASSERT_TRUE(DeserializeXmlPuzzlesSave("<XmlPuzzlesSave/>", bare, error)) << error;
  EXPECT_FALSE(bare.puzzleSave) << "no list element: no list";
}

// Each case holds one defect and names a part of the message it must give. Matching the message
// shows that the text was refused for that defect and not for some other reason.
TEST(XmlPuzzlesSaveTest, ReaderRefusesValuesThatDoNotFitTheirFields) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // a part of the failure's text
  };
  // Wraps a record in an otherwise valid document, so the field under test is the one thing that
  // can be refused.
  auto in = [](const std::string& record) {
    return "<XmlPuzzlesSave><compl>easy</compl><level>0</level><puzzleSave><PuzzleSave>" + record +
           "</PuzzleSave></puzzleSave></XmlPuzzlesSave>";
  };
  // Truncated keeps 60 characters. The opening puzzleSave tag starts after 51 and would end at 63,
  // so the cut falls inside the tag. HugeOrder is one below the smallest 32-bit integer, and 1e39
  // lies above the largest float, about 3.4e38.
  const Case cases[] = {
      {"NotXml", "GAME", "not well-formed"},
      {"Truncated", in("<i>1</i>").substr(0, 60), "not well-formed"},
      {"WrongRoot", "<Other><compl>easy</compl></Other>", "root element is <Other>"},
      {"HugeInteger", in("<i>99999999999</i>"), "outside the 32-bit integer range"},
      {"HugeOrder", in("<SortLayer>-2147483649</SortLayer>"), "outside the 32-bit integer range"},
      {"HugeFloat", in("<pos><x>1e39</x></pos>"), "outside the 32-bit float range"},
      {"Infinity", in("<pos><y>INF</y></pos>"), "not a finite number"},
      {"NotANumber", in("<rot><w>NaN</w></rot>"), "not a finite number"},
      {"WordForANumber", in("<i>two</i>"), "not a decimal integer"},
      {"EmptyNumber", in("<i></i>"), "not a decimal integer"},
      {"FloatForAnInteger", in("<i>1.5</i>"), "not a decimal integer"},
      {"BadBool", in("<HasPzTop>yes</HasPzTop>"), "not true or false"},
      {"UnknownDifficulty", "<XmlPuzzlesSave><compl>extreme</compl></XmlPuzzlesSave>",
       "not a difficulty"},
  };
  for (const Case& c : cases) {
    XmlPuzzlesSave doc;
    std::string error;
    EXPECT_FALSE(DeserializeXmlPuzzlesSave(c.text, doc, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

// ---- Saving and restoring a board ----------------------------------------------------

struct PieceState {
  Vec3 position;
  Quat rotation;
  int order;
  // In the order top, bottom, left, right, as StateOf fills them.
  bool joins[4];
};

std::vector<PieceState> StateOf(const BoardScene& scene) {
  std::vector<PieceState> out;
  for (size_t k = 0; k < scene.Count(); ++k) {
    const Puzzle_obj* p = scene.Piece(k);
    out.push_back({p->transform().position(),
                   p->transform().rotation(),
                   p->SR->sortingOrder(),
                   {p->GetPzTop(), p->GetPzBottom(), p->GetPzLeft(), p->GetPzRight()}});
  }
  return out;
}

class SaveTest : public ::testing::Test {
 protected:
  std::string Path() const { return PathJoin(folder, "GAME.xml"); }

  // A played 4 x 3 game saved at a pause: positions and turns from the cut,
  // two joined pairs, new orders.
  std::vector<PieceState> PlayAndSave(bool povorot, uint64_t seed = 1) {
    BoardScene scene(TickOrder::Forward, seed, folder);
    scene.settings->SetPovorot(povorot);
    scene.Build(4, 3, 200, 150, 10);
    scene.Piece(0, 0)->SetPzRight();
    scene.Piece(0, 1)->SetPzLeft();
    scene.Piece(1, 2)->SetPzBottom();
    scene.Piece(2, 2)->SetPzTop();
    for (size_t k = 0; k < scene.Count(); ++k)
      scene.board->GetPuzzles()[k].sr->SetSortingOrder(int(100 + k));
    scene.engine.DeliverPause(true);
    return StateOf(scene);
  }

  // A fresh board of the same game with the resume flag set.
  std::unique_ptr<BoardScene> Resume(bool povorot = true, uint64_t seed = 2) {
    auto scene = std::make_unique<BoardScene>(TickOrder::Forward, seed, folder);
    scene->settings->SetPovorot(povorot);
    scene->settings->SetLoading(true);
    // Moves enough for the joined groups of any file here (6 at most on 4 x 3),
    // as play leaves beside the file.
    scene->settings->SetGameMoves(6);
    scene->Build(4, 3, 200, 150, 10);
    return scene;
  }

  TestFolder dataFolder;
  const std::string folder = dataFolder.path();
};

TEST_F(SaveTest, SavedGameIsRestoredOntoAFreshCut) {
  const std::vector<PieceState> saved = PlayAndSave(true);
  auto scene = Resume(true, 2);
  EXPECT_FALSE(Log::Contains("LoadGAME - "));
  const std::vector<PieceState> restored = StateOf(*scene);
  ASSERT_EQ(restored.size(), saved.size());
  // Positions and rotations are compared exactly, without a tolerance, because the written text of
  // a float reads back as the same float.
  for (size_t k = 0; k < saved.size(); ++k) {
    EXPECT_EQ(restored[k].position, saved[k].position) << k;
    EXPECT_EQ(restored[k].rotation, saved[k].rotation) << k;
    EXPECT_EQ(restored[k].order, saved[k].order) << k;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(restored[k].joins[s], saved[k].joins[s]) << k;
  }
  // The extent is measured after the restoration, and the game is written back at once.
  Vec2 min{1e9f, 1e9f};
  // A cell is 200 px / 4 columns / 10 px per unit = 5 units wide, and equally high, so a body
  // reaches 2.5 units from its centre. Measuring before the restoration would give the extent of
  // the fresh deal instead.
  for (const PieceState& s : saved)
    min = {std::min(min.x, s.position.x - 2.5f), std::min(min.y, s.position.y - 2.5f)};
  EXPECT_EQ(scene->board->GetMinPos(), min);
  EXPECT_TRUE(scene->settings->GetLoading());
  XmlPuzzlesSave back;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), back, error)) << error;
  // Record 5 belongs to piece (1, 1), as records run row by row with four to a row.
  EXPECT_EQ(back.puzzleSave->at(5).pos, saved[5].position);
}

TEST_F(SaveTest, RestoredTurnsAreMadeUprightWhenTheOptionIsOff) {
  const std::vector<PieceState> saved = PlayAndSave(true);
  int turned = 0;
  for (const PieceState& s : saved) turned += s.rotation == Quat::Identity() ? 0 : 1;
  // Makes sure that the saved game holds at least one turned piece. With none, the check for
  // upright pieces below would pass without testing anything.
  ASSERT_GT(turned, 0);
  auto scene = Resume(false);
  for (size_t k = 0; k < scene->Count(); ++k) {
    EXPECT_EQ(scene->Piece(k)->transform().rotation(), Quat::Identity()) << k;
    EXPECT_EQ(scene->Piece(k)->transform().position(), saved[k].position) << k;
  }
}

TEST_F(SaveTest, QuarterTurnIsStoredAsItsQuaternion) {
  PlayAndSave(false);
  auto scene = Resume(false);
  scene->Piece(3)->transform().RotateZ(-90);
  // Gaining focus saves just as losing it does. This writes the turn made on the line before.
  scene->engine.DeliverFocus(true);
  XmlPuzzlesSave doc;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), doc, error)) << error;
  const Quat upright = doc.puzzleSave->at(2).rot, turned = doc.puzzleSave->at(3).rot;
  EXPECT_EQ(upright, (Quat{0, 0, 0, 1}));
  EXPECT_EQ(turned.x, 0);
  EXPECT_EQ(turned.y, 0);
  // A tolerance is allowed here because the turn is applied to the piece's present rotation by
  // arithmetic, while an untouched piece must be exactly (0, 0, 0, 1). The values are the sine and
  // cosine of -45 degrees.
  EXPECT_NEAR(turned.z, -0.7071068f, 1e-6f);
  EXPECT_NEAR(turned.w, 0.7071068f, 1e-6f);
}

// Files the reader must survive. Each record of a hostile file would move a
// piece to (1000 + i, 1000); the fresh board stands where none of them apply.
struct FileCase {
  const char* name;
  std::string text;          // empty: no file at all
  const char* logged;        // a part of the logged "LoadGAME - " failure, or null
  std::vector<int> applied;  // indices of the pieces the file moved
};

// `iText` and `w` replace the record's index and rotation w as written.
std::string Record(const std::string& name, int i, const std::string& extra = "",
                   const std::string& iText = "", const std::string& w = "1") {
  // The y of 1000 is the mark by which the tests recognise a record that was applied, since a
  // freshly dealt piece does not stand there. The extra text goes in before SortLayer and can hold
  // flags or unknown elements.
  return "<PuzzleSave><NameObj>" + name + "</NameObj><i>" +
         (iText.empty() ? std::to_string(i) : iText) + "</i><pos><x>" + std::to_string(1000 + i) +
         "</x><y>1000</y><z>0</z></pos><rot><x>0</x><y>0</y><z>0</z><w>" + w + "</w></rot>" +
         extra + "<SortLayer>0</SortLayer></PuzzleSave>";
}
std::string Document(const std::string& records, const std::string& compl_ = "easy",
                     int level = 0) {
  // The defaults, easy and level 0, match the game that the resumed scene plays. With another
  // difficulty or level the file belongs to a different game and is passed over.
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlPuzzlesSave><compl>" +
         compl_ + "</compl><level>" + std::to_string(level) + "</level><puzzleSave>" + records +
         "</puzzleSave></XmlPuzzlesSave>";
}
std::string Name(int r, int c) {
  // The name holds row and column, while the record's index is row * 4 + column on this board. A
  // record is applied when the two agree.
  return "Puzzle(Clone)_" + std::to_string(r) + "_" + std::to_string(c);
}

TEST_F(SaveTest, DamagedAndHostileFilesLeaveTheFreshBoardAndAreLogged) {
  const std::string two = Record(Name(0, 0), 0) + Record(Name(0, 1), 1);
  const FileCase cases[] = {
      {"Missing", "", "GAME.xml", {}},
      {"Empty", " ", "not well-formed", {}},
      {"Malformed", "<XmlPuzzlesSave><compl>easy</level>", "not well-formed", {}},
      {"Truncated", Document(two).substr(0, 150), "not well-formed", {}},
      {"WrongRoot", "<Saved><compl>easy</compl></Saved>", "root element is <Saved>", {}},
      {"HugeIndex",
       Document(two + Record(Name(0, 2), 2, "", "99999999999")),
       "32-bit integer range",
       {}},
      {"HugeCoordinate",
       Document(Record(Name(0, 0), 0, "<HasPzTop>false</HasPzTop>") +
                "<PuzzleSave><pos><x>3e38</x><y>-1e40</y></pos></PuzzleSave>"),
       "32-bit float range",
       {}},
      {"IndexOutOfRange",
       Document(two + Record(Name(0, 2), 12) + Record(Name(0, 3), 3)),
       "index 12, outside the board's 12 pieces",
       {0, 1}},
      {"NegativeIndex", Document(Record(Name(0, 0), 0) + Record(Name(0, 1), -1)), "index -1", {0}},
      {"NoList",
       "<XmlPuzzlesSave><compl>easy</compl><level>0</level></XmlPuzzlesSave>",
       "no puzzleSave list",
       {}},
      {"ZeroRotation",
       Document(Record(Name(0, 0), 0) + Record(Name(0, 1), 1, "", "", "0")),
       "rotation of length 0",
       {0}},
      // Not failures: unknown elements are ignored, a record whose name does not
      // match its index is skipped (both logged as damage, with the pieces
      // that have no record), another game is ignored silently.
      {"UnknownElements",
       Document("<Evil>x</Evil>" + Record(Name(0, 0), 0, "<Extra><a/></Extra>") +
                Record(Name(0, 1), 1)),
       "10 pieces of the board's 12 have no record",
       {0, 1}},
      {"WrongName",
       Document(Record("Puzzle(Clone)_9_9", 0) + Record(Name(0, 1), 1) +
                Record("puzzle(clone)_0_2", 2)),
       "2 records name no piece of the board at its index (\"Puzzle(Clone)_9_9\" at 0",
       {1}},
      {"OtherLevel", Document(two, "easy", 5), nullptr, {}},
      {"OtherDifficulty", Document(two, "heavy", 0), nullptr, {}},
  };
  for (const FileCase& c : cases) {
    std::remove(Path().c_str());
    if (!c.text.empty()) WritePlainFile(Path(), c.text);
    auto scene = Resume(false, 5);
    const auto& log = Log::Entries();
    int failures = 0;
    std::string text;
    for (const LogEntry& e : log)
      if (e.text.rfind("LoadGAME - ", 0) == 0) {
        ++failures;
        text = e.text;
      }
    if (c.logged) {
      EXPECT_EQ(failures, 1) << c.name;
      EXPECT_NE(text.find(c.logged), std::string::npos) << c.name << ": " << text;
    } else {
      EXPECT_EQ(failures, 0) << c.name << ": " << text;
    }
    for (size_t k = 0; k < scene->Count(); ++k) {
      const bool moved = scene->Piece(k)->transform().position().y == 1000;
      const bool expected =
          std::find(c.applied.begin(), c.applied.end(), int(k)) != c.applied.end();
      EXPECT_EQ(moved, expected) << c.name << " piece " << k;
    }
    // The set-up's save replaced the file with this board, and the flag says so.
    XmlPuzzlesSave written;
    std::string error;
    EXPECT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), written, error))
        << c.name << ": " << error;
    EXPECT_TRUE(scene->settings->GetLoading()) << c.name;
  }
}

TEST_F(SaveTest, FalseFlagsInARecordLeaveTrueFlagsSet) {
  // Piece (0, 0) is named twice; its neighbours (1, 0) and (0, 1) carry the
  // matching flags, so the joins hold.
  const std::string text = Document(
      Record(Name(0, 0), 0, "<HasPzTop>false</HasPzTop><HasPzBottom>true</HasPzBottom>") +
      Record(Name(0, 0), 0, "<HasPzBottom>false</HasPzBottom><HasPzRight>true</HasPzRight>") +
      Record(Name(1, 0), 4, "<HasPzTop>true</HasPzTop>") +
      Record(Name(0, 1), 1, "<HasPzLeft>true</HasPzLeft>"));
  WritePlainFile(Path(), text);
  auto scene = Resume();
  const Puzzle_obj* p = scene->Piece(0, 0);
  EXPECT_TRUE(p->GetPzBottom());
  EXPECT_TRUE(p->GetPzRight());
  EXPECT_FALSE(p->GetPzTop() || p->GetPzLeft());
  EXPECT_TRUE(scene->Piece(1, 0)->GetPzTop());
  EXPECT_TRUE(scene->Piece(0, 1)->GetPzLeft());
  EXPECT_FALSE(scene->Piece(1, 1)->GetPzTop()) << "a flag comes from the piece's own record";
  EXPECT_TRUE(Log::Contains("1 record repeats a piece already restored (Puzzle(Clone)_0_0)"));
}

// A join restored on one side only could never be completed, and neither
// could the picture: only joins both neighbours carry, on sides that have a
// neighbour in the grid, are restored, and the others are logged.
TEST_F(SaveTest, OnlyJoinsBothNeighboursCarryAreRestored) {
  struct Flag {
    int r, c;
    // The spelling matters: the test puts it after HasPz to make the element's name.
    const char* side;  // "Top", "Bottom", "Left", "Right"
  };
  struct Case {
    const char* name;
    std::vector<Flag> inFile;
    std::vector<Flag> restored;
    const char* logged;  // part of the one "LoadGAME - " line, or null
  };
  // In WrongPartner the two pieces are neighbours, but (2, 1) would have to carry Top to answer
  // Bottom, so both flags are dropped and counted. The edge cases name sides with no neighbour in
  // the grid of 3 rows and 4 columns. The last case shows that flags are judged one by one: piece
  // (2, 2) keeps its top join and loses its right one.
  const Case cases[] = {
      {"BothSides", {{0, 0, "Right"}, {0, 1, "Left"}}, {{0, 0, "Right"}, {0, 1, "Left"}}, nullptr},
      {"OneSided", {{0, 0, "Right"}}, {}, "1 join was not restored"},
      {"WrongPartner", {{1, 1, "Bottom"}, {2, 1, "Bottom"}}, {}, "2 joins were not restored"},
      {"TopEdge", {{0, 2, "Top"}}, {}, "Puzzle(Clone)_0_2 top"},
      {"RightEdge", {{1, 3, "Right"}}, {}, "Puzzle(Clone)_1_3 right"},
      {"BottomEdge", {{2, 0, "Bottom"}}, {}, "Puzzle(Clone)_2_0 bottom"},
      {"LeftEdge", {{2, 0, "Left"}}, {}, "Puzzle(Clone)_2_0 left"},
      {"PairKeptBesideADroppedOne",
       {{1, 2, "Bottom"}, {2, 2, "Top"}, {2, 2, "Right"}},
       {{1, 2, "Bottom"}, {2, 2, "Top"}},
       "Puzzle(Clone)_2_2 right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string records;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 4; ++col) {
        std::string flags;
        for (const Flag& f : c.inFile)
          if (f.r == r && f.c == col)
            flags += std::string("<HasPz") + f.side + ">true</HasPz" + f.side + ">";
        // Each piece gets a record, with or without flags. The check of its place below then shows
        // that dropping a join costs the record nothing else.
        records += Record(Name(r, col), r * 4 + col, flags);
      }
    WritePlainFile(Path(), Document(records));
    auto scene = Resume(false, 5);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 4; ++col) {
        const Puzzle_obj* p = scene->Piece(r, col);
        const std::pair<const char*, bool> sides[] = {{"Top", p->GetPzTop()},
                                                      {"Bottom", p->GetPzBottom()},
                                                      {"Left", p->GetPzLeft()},
                                                      {"Right", p->GetPzRight()}};
        for (const auto& [side, set] : sides) {
          const bool expected =
              std::any_of(c.restored.begin(), c.restored.end(), [&](const Flag& f) {
                // The comparison goes through a string view because comparing two char pointers
                // would compare addresses and not the letters.
                return f.r == r && f.c == col && std::string_view(f.side) == side;
              });
          EXPECT_EQ(set, expected) << Name(r, col) << " " << side;
        }
        EXPECT_EQ(p->transform().position().y, 1000) << "the record's place is restored";
      }
    std::string line;
    int lines = 0;
    for (const LogEntry& e : Log::Entries())
      if (e.text.rfind("LoadGAME - ", 0) == 0) {
        ++lines;
        line = e.text;
      }
    if (c.logged) {
      // Dropped joins are gathered into one line, also when there are two of them, as in
      // WrongPartner.
      EXPECT_EQ(lines, 1);
      EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    } else {
      EXPECT_EQ(lines, 0) << line;
    }
  }
}

// One record far outside the board would make the view fit throw every
// piece out of sight, and the damage would be saved back.
TEST_F(SaveTest, PositionFarOutsideTheBoardRefusesTheWholeFile) {
  struct Case {
    const char* name;
    float x, y;
    bool refused;
  };
  // The picture is 20 x 15 units: the accepted square reaches 1000 units each
  // way from the median of the records, here (1001, 1000).
  const Case cases[] = {{"Near", 1900, 1800, false},
                        {"FarUp", 0, 1.4e8f, true},
                        {"FarRight", 3.4e38f, 0, true},
                        {"FarLeftDown", -1e6f, -1e6f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string far = Record(Name(0, 1), 1);
    const std::string pos = "<x>1001</x><y>1000</y>";
    ASSERT_NE(far.find(pos), std::string::npos);
    std::ostringstream text;
    text.precision(9);
    text << "<x>" << c.x << "</x><y>" << c.y << "</y>";
    far.replace(far.find(pos), pos.size(), text.str());
    WritePlainFile(Path(), Document(Record(Name(0, 0), 0) + far + Record(Name(0, 2), 2)));
    auto scene = Resume(false, 5);
    EXPECT_EQ(Log::Contains("times the board's size"), c.refused);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(scene->Piece(size_t(k))->transform().position().y == 1000, !c.refused && k != 1)
          << k;
    // The fresh board (or the restored one) is what the set-up saves back.
    XmlPuzzlesSave written;
    std::string error;
    ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), written, error)) << error;
    for (const PuzzleSave& r : *written.puzzleSave)
      EXPECT_LT(std::fabs(r.pos.y), 2000) << r.NameObj;
  }
}

// The save keeps what the reader accepts: a piece thrown far off in play is
// written at the edge of the area, and the next start resumes the game.
TEST_F(SaveTest, PieceFarOffIsSavedWithinTheAreaAndResumed) {
  {
    BoardScene scene(TickOrder::Forward, 3, folder);
    scene.Build(4, 3, 200, 150, 10);
    // The piece is moved directly, without a drag, and saved at once by the pause that follows.
    scene.Piece(5)->transform().SetPosition({-3e6f, 2e5f, 0});
    scene.engine.DeliverPause(true);
  }
  XmlPuzzlesSave doc;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), doc, error)) << error;
  const Vec3 written = doc.puzzleSave->at(5).pos;
  // The area reaches 1000 units from the median of the pieces. The other 100 leave room for the
  // median itself, which lies somewhere on the dealt board and not exactly at the origin.
  EXPECT_LT(std::fabs(written.x), 1100);
  EXPECT_LT(std::fabs(written.y), 1100);
  auto scene = Resume(false, 5);
  EXPECT_FALSE(Log::Contains("LoadGAME - "));
  // The resumed piece stands where the file put it, at the edge of the area, and not at the place
  // it was thrown to.
  EXPECT_EQ(scene->Piece(5)->transform().position(), written);
}

// GAME.xml is read only as a regular file of at most 64 MiB: anything else
// would hang the start (a FIFO with no writer, /dev/zero) or exhaust memory.
TEST_F(SaveTest, SavedGameThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* logged;
  };
  const Case cases[] = {
      {"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
      {"LinkToDevZero",
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "a character device"},
      {"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "a folder"},
      {"Huge",
       [](const std::string& p) {
         WritePlainFile(p, Document(Record(Name(0, 0), 0)));
         // The size is one byte above the limit, 67108865. The file begins with a valid document,
         // and the extra length is a hole that takes up next to no disk space.
         std::filesystem::resize_file(p, (size_t(64) << 20) + 1);  // sparse
       },
       "more than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This clears whatever the last case left, a folder included. It removes a link itself and
    // does not follow it to its target.
    std::filesystem::remove_all(Path());
    // An ASSERT inside one of these functions leaves that function and not the test, so the checks
    // below still run and report as well.
    c.make(Path());
    auto scene = Resume(false, 5);
    std::string line;
    for (const LogEntry& e : Log::Entries())
      if (e.text.rfind("LoadGAME - ", 0) == 0) line = e.text;
    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    EXPECT_NE(scene->Piece(0)->transform().position().y, 1000);
  }
}

TEST_F(SaveTest, WithoutTheResumeFlagTheFileIsNotReadButReplaced) {
  PlayAndSave(false);
  BoardScene scene(TickOrder::Forward, 3, folder);
  scene.Build(4, 3, 200, 150, 10);
  for (size_t k = 0; k < scene.Count(); ++k)
    EXPECT_NE(scene.Piece(k)->SR->sortingOrder(), int(100 + k));
  XmlPuzzlesSave doc;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(Path()), doc, error));
  EXPECT_EQ(doc.puzzleSave->at(0).SortLayer, scene.Piece(0)->SR->sortingOrder());
}

// The four calls are focus gained, focus lost, paused and resumed, each with the file removed
// beforehand so that it must be written anew. The board has two pieces and so a single inner edge;
// joining it completes the picture.
TEST_F(SaveTest, FocusAndPauseSaveBothWaysUntilCompletion) {
  BoardScene scene(TickOrder::Forward, 3, folder);
  scene.Build(2, 1, 100, 50, 10);
  for (int call = 0; call < 4; ++call) {
    std::remove(Path().c_str());
    if (call < 2)
      scene.engine.DeliverFocus(call == 0);
    else
      scene.engine.DeliverPause(call == 2);
    EXPECT_TRUE(FileExists(Path())) << call;
  }
  scene.Piece(0)->SetPzRight();
  scene.Piece(1)->SetPzLeft();
  // Completion is noticed in the board's tick, so a frame has to pass after the flags are set.
  scene.Step();
  ASSERT_TRUE(scene.board->HasEnd());
  std::remove(Path().c_str());
  scene.engine.Shutdown();
  EXPECT_FALSE(FileExists(Path())) << "a complete picture is not saved";
}

// In the page the set-up's save waits for a frame after the cut's (held
// undrawn, with the atlas pixels): a pause before then saves all the same,
// and the file is the one the desktop writes in the cut's frame.
TEST_F(SaveTest, ThePagesSetUpSaveComesAFrameLaterAndAPauseBeforeItSaves) {
  std::string desktop;
  {
    // Both kinds of run use seed 4, so they deal the same board and their files can be compared
    // byte for byte.
    BoardScene scene(TickOrder::Forward, 4, folder);
    scene.Build(4, 3, 200, 150, 10);
    desktop = ReadPlainFile(Path());
  }
  ASSERT_FALSE(desktop.empty());
  // Switches background threads off for the rest of the test and on again in its destructor. That
  // also happens when an ASSERT leaves the test early, so later tests find the usual setting.
  struct NoThreads {
    NoThreads() { Engine::SetBackgroundThreads(false); }
    ~NoThreads() { Engine::SetBackgroundThreads(true); }
  } page;
  for (const bool pause : {false, true}) {
    std::remove(Path().c_str());
    BoardScene scene(TickOrder::Forward, 4, folder);
    scene.engine.SetPreloadStepBudget(0);  // a step a frame
    scene.Build(4, 3, 200, 150, 10);
    EXPECT_FALSE(FileExists(Path())) << "not in the cut's frame";
    // Work must still be waiting after Build. Otherwise there would be no moment between the cut
    // and the set-up's save for the pause to fall into.
    ASSERT_GT(scene.engine.finishingSteps(), 1u);
    if (pause) {
      scene.engine.DeliverPause(true);
      EXPECT_EQ(ReadPlainFile(Path()), desktop) << "a pause saves at once";
      // The file from the pause is removed, so the comparison after the loop sees the one that the
      // delayed save writes.
      std::remove(Path().c_str());
    }
    // The limit of 100 frames keeps the test from hanging if the waiting steps never finish; the
    // comparison after the loop would then report the failure.
    for (int i = 0; i < 100 && scene.engine.finishingSteps() > 0; ++i) {
      EXPECT_EQ(scene.engine.drawnFrames(), 0) << "held undrawn";
      scene.Step();
    }
    EXPECT_EQ(ReadPlainFile(Path()), desktop) << (pause ? "after a pause" : "");
  }
}

TEST_F(SaveTest, FailedSaveIsLoggedAndClearsTheResumeFlag) {
  BoardScene scene(TickOrder::Forward, 3, folder);
  scene.Build(2, 1, 100, 50, 10);
  ASSERT_TRUE(scene.settings->GetLoading());
  // The data folder now lies below a plain file: nothing can be written there.
  WritePlainFile(PathJoin(folder, "blocker"), "x");
  // A plain file stands where a folder would be needed, so creating the path fails for every user.
  // Withdrawn write permission would not stop a test that runs as root.
  DataFolder::SetOverride(PathJoin(folder, "blocker/data"));
  scene.engine.DeliverFocus(false);
  EXPECT_FALSE(scene.settings->GetLoading());
  EXPECT_TRUE(Log::Contains("SaveGAME - ")) << "the failure is logged";
}

// A NaN or infinite position has no form the reader accepts: writing it
// would lose the game at the next start. The save is refused and the file
// written before it stays, still resumable.
TEST_F(SaveTest, NonFiniteValueIsNeverWrittenAndThePreviousFileStays) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vec3 bad : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}, Vec3{0, 0, -inf}}) {
    BoardScene scene(TickOrder::Forward, 3, folder);
    scene.Build(2, 1, 100, 50, 10);
    // The set-up has just written this file. It is the one that must survive the refused save.
    const std::string before = ReadPlainFile(Path());
    scene.Piece(1)->transform().SetPosition(bad);
    // Cleared so that the messages looked for below can come only from the save that follows.
    Log::Clear();
    scene.engine.DeliverPause(true);
    EXPECT_EQ(ReadPlainFile(Path()), before);
    EXPECT_TRUE(Log::Contains("SaveGAME - the piece \"Puzzle(Clone)_0_1\""));
    EXPECT_TRUE(Log::Contains("not a finite number"));
    EXPECT_TRUE(scene.settings->GetLoading()) << "the previous file can still be resumed";
  }
  XmlPuzzlesSave doc;
  doc.puzzleSave.emplace(1);
  doc.puzzleSave->at(0).rot.w = nan;
  // The text starts out filled to show that a refusal empties it, so a caller cannot take old or
  // half-written text for a document. A rotation is refused just like a position.
  std::string text = "stale", error;
  EXPECT_FALSE(SerializeXmlPuzzlesSave(doc, text, error));
  EXPECT_TRUE(text.empty());
  EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
}

// ---- A save that dies ---------------------------------------------------------------

// The child plays the game and saves it over and over, each save with every
// piece k at (round, k); it never returns.
[[noreturn]] void SaveForever(const std::string& folder, bool dieBeforeSecondRename) {
  {
    BoardScene scene(TickOrder::Forward, 4, folder);
    scene.Build(8, 8, 400, 400, 10);
    for (int round = 1;; ++round) {
      // Giving every piece the same x marks the whole file with its round, and y = k marks each
      // record with its place. SavedRound can then tell one complete save from a mixture of two.
      for (size_t k = 0; k < scene.Count(); ++k)
        scene.Piece(k)->transform().SetPosition({float(round), float(k), 0});
      // The hook is set after the first round has been saved, so the second save is the one that
      // dies, just before its rename. Leaving through _exit runs no destructors, so the child does
      // not remove the data folder that the parent still needs.
      if (dieBeforeSecondRename && round == 2)
        detail::SetBeforeRenameHook([](const std::string&) { ::_exit(3); });
      scene.engine.DeliverFocus(false);
    }
  }
}

// The round the saved file holds, or -1 when it is not one consistent save.
int SavedRound(const std::string& path) {
  XmlPuzzlesSave doc;
  std::string error;
  // The board has 8 x 8 = 64 pieces, and a file with another number of records is not one of these
  // saves.
  if (!DeserializeXmlPuzzlesSave(ReadPlainFile(path), doc, error) || !doc.puzzleSave ||
      doc.puzzleSave->size() != 64)
    return -1;
  const float round = doc.puzzleSave->front().pos.x;
  for (size_t k = 0; k < 64; ++k) {
    const PuzzleSave& r = doc.puzzleSave->at(k);
    // One record from another round is enough to make the answer -1.
    if (r.pos.x != round || r.pos.y != float(k)) return -1;
  }
  return int(round);
}

TEST_F(SaveTest, KilledDuringASaveLoopTheNextStartResumes) {
  // Three different delays let the kill fall at different points of the save loop.
  for (const int ms : {30, 75, 140}) {
    // The file of the previous child is removed, so the wait below ends on a save made by this
    // one.
    std::remove(Path().c_str());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not come back from this call, or it would go on running the test as a second
    // copy of the parent.
    if (child == 0) SaveForever(folder, false);
    // Let it save a while, then kill it in the middle of whatever it does.
    for (int i = 0; i < 1000 && SavedRound(Path()) < 1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child was still saving when the signal came and had not ended by itself.
    // After the wait the file no longer changes, so it can be read.
    ASSERT_TRUE(WIFSIGNALED(status));

    const int round = SavedRound(Path());
    EXPECT_GT(round, 0) << "after " << ms << " ms the file holds one whole save";
    // The next start restores it.
    BoardScene scene(TickOrder::Forward, 5, folder);
    scene.settings->SetLoading(true);
    scene.Build(8, 8, 400, 400, 10);
    EXPECT_FALSE(Log::Contains("LoadGAME - "));
    // Piece 63 is the last record of the file, so its place shows that the restoration went
    // through to the end.
    EXPECT_EQ(scene.Piece(63)->transform().position(), (Vec3{float(round), 63, 0}));
  }
}

// The last move joins two pieces, and the game is killed right after that
// frame: the file holds the join, in every tick order (the board's own tick
// may come before the pieces handle the release).
class KilledAfterAJoinTest : public ::testing::TestWithParam<TickOrder> {
 protected:
  TestFolder dataFolder;
  const std::string folder = dataFolder.path();
};

TEST_P(KilledAfterAJoinTest, TheJoinIsInTheFile) {
  // The pipe tells the parent when the frame with the release is over. Waiting for a fixed time
  // instead could kill the game before the join.
  int done[2];
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(done[0]);
    BoardScene scene(GetParam(), 3, folder);
    scene.Build(3, 1, 150, 50, 10);  // cells of 5 x 5 units; the third keeps the picture unfinished
    BoardScene::Place(scene.Piece(0), {0, 0, 0});
    BoardScene::Place(scene.Piece(1), {40, 0, 0});
    BoardScene::Place(scene.Piece(2), {-40, 0, 0});
    scene.Frames(64);  // no press counts as a double press
    scene.Push(InputEvent::Kind::MouseDown, scene.Screen({40, 0, 0}));
    scene.Step();
    // The pieces are 5 units wide, so beside piece 0 at the origin the right place for piece 1 is
    // (5, 0). Dropping it at (5.3, 0.2) leaves it slightly off, near enough to join.
    scene.Push(InputEvent::Kind::MouseMove, scene.Screen({5.3f, 0.2f, 0}));
    scene.Step();
    scene.Push(InputEvent::Kind::MouseUp, scene.Screen({5.3f, 0.2f, 0}));
    scene.Step();  // the release: the pieces join in their ticks
    const char joined = scene.Piece(0)->GetPzRight() && scene.Piece(1)->GetPzLeft() ? 'j' : 'n';
    [[maybe_unused]] const ssize_t n = ::write(done[1], &joined, 1);
    // No pause, loss of focus or shutdown is sent after the release. The join can therefore reach
    // the file only through the saving done in the frames themselves.
    for (;;) scene.Step();  // the game goes on until it is killed
  }
  ::close(done[1]);
  char joined = 0;
  // The parent closed its own writing end first. If the child dies early, the read returns 0 at
  // the end of the pipe and this check fails, where an open end would leave the parent waiting
  // forever.
  ASSERT_EQ(::read(done[0], &joined, 1), 1);
  ::close(done[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked before the file, so that a drag that joined nothing is not mistaken for a join that
  // was not saved.
  ASSERT_EQ(joined, 'j') << "the pieces did not join in the game";
  XmlPuzzlesSave doc;
  std::string error;
  ASSERT_TRUE(DeserializeXmlPuzzlesSave(ReadPlainFile(PathJoin(folder, "GAME.xml")), doc, error))
      << error;
  ASSERT_EQ(doc.puzzleSave->size(), 3u);
  EXPECT_TRUE(doc.puzzleSave->at(0).HasPzRight);
  EXPECT_TRUE(doc.puzzleSave->at(1).HasPzLeft);
}

INSTANTIATE_TEST_SUITE_P(TickOrders, KilledAfterAJoinTest, AllTickOrders(), OrderName);

TEST_F(SaveTest, DyingBeforeTheRenameLeavesThePreviousSave) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) SaveForever(folder, true);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // The hook leaves with status 3, so this value shows that the child ended there and not through
  // some other exit.
  ASSERT_EQ(WEXITSTATUS(status), 3) << "died inside the second save";
  // The second round had moved the pieces to x = 2. Finding 1 shows that the unfinished save left
  // the file of the first round whole.
  EXPECT_EQ(SavedRound(Path()), 1);
}

}  // namespace
}  // namespace snapfit
