// Records come from play only: a saved game that is finished when it is
// restored ends at once and earns no star and no best; restored clocks and
// moves no play makes (fewer moves than the groups joined, a clock below 0)
// are repaired and earn nothing either. Each damaged save, of those and of
// files no writer makes (a record twice, records missing, ten times the
// records, a name outside the grid, elements nested 200,000 deep), is
// logged in one line naming the file and what was done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "board/BoardSave.h"
#include "pieces/Puzzle_obj.h"

namespace snapfit {
namespace {

using namespace gametest;

// A record of piece (r, c) of a 2 x 2 board at index i; `joins` are the
// HasPz elements it carries.
std::string Record(int r, int c, int i, const std::string& joins = "",
                   const std::string& name = "") {
  return "<PuzzleSave><NameObj>" +
         (name.empty() ? "Puzzle(Clone)_" + std::to_string(r) + "_" + std::to_string(c) : name) +
         "</NameObj><i>" + std::to_string(i) + "</i><pos><x>" + std::to_string(c * 2) + "</x><y>" +
         std::to_string(-r * 2) + "</y><z>0</z></pos><rot><x>0</x><y>0</y><z>0</z><w>1</w></rot>" +
         joins + "<SortLayer>" + std::to_string(i) + "</SortLayer></PuzzleSave>";
}
std::string Document(const std::string& records, const std::string& extra = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlPuzzlesSave><compl>easy</compl>"
         "<level>0</level>" +
         extra + "<puzzleSave>" + records + "</puzzleSave></XmlPuzzlesSave>";
}
// The four pieces, each once, none joined.
std::string Loose() {
  return Record(0, 0, 0) + Record(0, 1, 1) + Record(1, 0, 2) + Record(1, 1, 3);
}
// The four pieces, all joined: the finished picture.
std::string Solved() {
  return Record(0, 0, 0, "<HasPzRight>true</HasPzRight><HasPzBottom>true</HasPzBottom>") +
         Record(0, 1, 1, "<HasPzLeft>true</HasPzLeft><HasPzBottom>true</HasPzBottom>") +
         Record(1, 0, 2, "<HasPzRight>true</HasPzRight><HasPzTop>true</HasPzTop>") +
         Record(1, 1, 3, "<HasPzLeft>true</HasPzLeft><HasPzTop>true</HasPzTop>");
}
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return "<Extra>" + open + close + "</Extra>";
}

struct DamagedSave {
  const char* name;
  std::string text;
  int moves = 5;     // GameMoves beside the file
  int clock = 900;   // GameTime beside the file
  const char* file;  // the file the log line names: "GAME.xml" or "prefs.xml"
  const char* done;  // what the line says was done
  bool earnsRecord;  // the game may still earn a star and a best
};

class GameRecordsTest : public GameSceneTest, public ::testing::WithParamInterface<DamagedSave> {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    Prefs::Global().Open(folder + "/prefs.xml");
  }
  void TearDown() override {
    Prefs::Global().Open("");
    GameSceneTest::TearDown();
  }
  std::vector<std::string> LoadLines() {
    std::vector<std::string> lines;
    for (const LogEntry& e : Log::Entries())
      if (e.text.rfind("LoadGAME - ", 0) == 0) lines.push_back(e.text);
    return lines;
  }
  bool AnyRecordStored() {
    for (const auto& [key, value] : Prefs::Global().All())
      if (key.rfind("set_", 0) == 0 || key.find("best", 0) != std::string::npos ||
          key.find("Best", 0) != std::string::npos)
        return true;
    return false;
  }
};

TEST_P(GameRecordsTest, IsLoggedOnceWithTheFileAndWhatWasDone) {
  const DamagedSave& c = GetParam();
  test::WritePlainFile(BoardSave::SavePath(), c.text);
  Prefs::Global().SetInt("IsLoading", 1);
  Prefs::Global().SetInt("GameMoves", c.moves);
  Prefs::Global().SetInt("GameTime", c.clock);
  EnterGame({{2, 2}, {2, 2}, {2, 2}}, 0, 0);
  Frames(8);
  ASSERT_NE(board, nullptr);
  const std::vector<std::string> lines = LoadLines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines[0] + " | " + lines.back());
  EXPECT_NE(lines[0].find(folder + "/" + c.file), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.done), std::string::npos) << lines[0];
  EXPECT_EQ(board->NoRecordReason().empty(), c.earnsRecord) << board->NoRecordReason();
  EXPECT_FALSE(AnyRecordStored()) << "no star and no best from a load";
}

// A file of this game played as ever loads without a word.
TEST_F(GameRecordsTest, AGameSavedInPlayLoadsWithoutALine) {
  test::WritePlainFile(BoardSave::SavePath(), Document(Loose()));
  Prefs::Global().SetInt("IsLoading", 1);
  EnterGame({{2, 2}, {2, 2}, {2, 2}}, 0, 0);
  Frames(8);
  EXPECT_TRUE(LoadLines().empty()) << LoadLines()[0];
  EXPECT_TRUE(board->NoRecordReason().empty());
}

const std::string kJoinedPair = Record(0, 0, 0, "<HasPzRight>true</HasPzRight>") +
                                Record(0, 1, 1, "<HasPzLeft>true</HasPzLeft>") + Record(1, 0, 2) +
                                Record(1, 1, 3);

std::string TenTimes() {
  std::string all;
  for (int k = 0; k < 10; ++k) all += Loose();
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, GameRecordsTest,
    ::testing::Values(
        DamagedSave{"SolvedAtLoad", Document(Solved()), 5, 16, "GAME.xml",
                    "describes a finished picture, which play never saves; the game ends at "
                    "once and earns no star and no best",
                    false},
        DamagedSave{"ARecordTwice", Document(Loose() + Record(0, 0, 0)), 5, 900, "GAME.xml",
                    "1 record repeats a piece already restored (Puzzle(Clone)_0_0)", true},
        DamagedSave{"RecordsMissing", Document(Record(0, 0, 0) + Record(0, 1, 1)), 5, 900,
                    "GAME.xml",
                    "2 pieces of the board's 4 have no record (Puzzle(Clone)_1_0, "
                    "Puzzle(Clone)_1_1): they stay where the fresh cut put them",
                    true},
        DamagedSave{"TenTimesTheRecords", Document(TenTimes()), 5, 900, "GAME.xml",
                    "36 records repeat a piece already restored", true},
        DamagedSave{"ANameOutsideTheGrid",
                    Document(Record(0, 0, 0, "", "Puzzle(Clone)_7_9") + Record(0, 1, 1) +
                             Record(1, 0, 2) + Record(1, 1, 3)),
                    5, 900, "GAME.xml",
                    "1 record names no piece of the board at its index (\"Puzzle(Clone)_7_9\" "
                    "at 0): skipped",
                    true},
        DamagedSave{"NestedDeep", Document(Loose(), Nested(200000)), 5, 900, "GAME.xml",
                    "elements nested 200001 deep (a saved game's go 4 deep) were ignored", true},
        DamagedSave{"FewerMovesThanJoinedGroups", Document(kJoinedPair), 0, 900, "prefs.xml",
                    "has 0 moves for 1 joined group, which no play makes; the game goes on from "
                    "900 ms and 1 moves and earns no star and no best",
                    false},
        DamagedSave{"ANegativeClock", Document(Loose()), 5, -5000, "prefs.xml",
                    "has a clock of -5000 ms, which no play makes; the game goes on from 0 ms",
                    false}),
    [](const ::testing::TestParamInfo<DamagedSave>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace snapfit
