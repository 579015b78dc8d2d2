// Puzzle codes in the real program: two runs given one code (with different
// random seeds and data folders) cut the same pieces, byte for byte in
// GAME.xml at the start, in the code's style, grid and rotation; a code for a
// picture not stored here is logged with its reason and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "ProgramRunner.h"
#include "settings/PuzzleCode.h"

namespace snapfit {
namespace {

using apptest::ExitStatus;
using apptest::RunProgram;
using test::ReadPlainFile;
using test::TestFolder;

class PuzzleCodeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(apptest::ProgramPath().empty()); }

  // Runs headless for a second with `code` into the data folder `data`.
  void Run(const std::string& data, const std::string& code, const std::string& seed) {
    const ExitStatus status =
        RunProgram({"--headless", "--seed", seed, "--data-dir", dir / data, "--puzzle", code,
                    "--frame-time", "0.0166", "--seconds", "1"},
                   dir / (data + ".txt"), {});
    EXPECT_TRUE(status.exited && status.code == 0) << ReadPlainFile(dir / (data + ".txt"));
  }
  std::string Stored(const std::string& data, const char* key) {
    pugi::xml_document doc;
    if (!doc.load_file((dir / (data + "/prefs.xml")).c_str())) return "no prefs.xml";
    return doc.child("map").find_child_by_attribute("int", "name", key).attribute("value").value();
  }

  TestFolder dir;
};

TEST_F(PuzzleCodeProgramTest, TwoRunsGivenOneCodeCutTheSamePieces) {
  const struct {
    const char* name;
    int columns, rows;  // Normal's grid, and one of the count card's for the picture
    int style;
    bool rotation;
    const char* complexity;
  } cases[] = {{"normal irregular turned", 9, 6, 1, true, "1"},
               {"count card squares", 11, 9, 2, false, "-10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleCode::Puzzle p;
    p.bundled = PuzzleCode::BundledIdOf("cincinnati-bridge");
    p.columns = c.columns;
    p.rows = c.rows;
    p.style = c.style;
    p.rotation = c.rotation;
    p.seed = 4242;
    const std::string code = PuzzleCode::Encode(p);
    const std::string a = std::string("a") + c.complexity, b = std::string("b") + c.complexity;
    Run(a, code, "1");
    Run(b, code, "987");
    const std::string game = ReadPlainFile(dir / (a + "/GAME.xml"));
    ASSERT_FALSE(game.empty()) << ReadPlainFile(dir / (a + ".txt"));
    EXPECT_EQ(ReadPlainFile(dir / (b + "/GAME.xml")), game);
    EXPECT_EQ(Stored(a, "CutSeed"), "4242");
    EXPECT_EQ(Stored(a, "Level"), "2");
    EXPECT_EQ(Stored(a, "Complexity"), c.complexity);
    EXPECT_EQ(Stored(a, "GameCutStyle"), std::to_string(c.style));
    EXPECT_EQ(Stored(a, "Povorot"), c.rotation ? "1" : "0");
    EXPECT_EQ(Stored(a, "CodeSeed"), "") << "the code's seed is taken by the game";
    EXPECT_NE(game.find("_" + std::to_string(c.rows - 1) + "_" + std::to_string(c.columns - 1)),
              std::string::npos)
        << "the last piece of the grid";
  }
}

TEST_F(PuzzleCodeProgramTest, ACodeForAPictureNotStoredHereChangesNothing) {
  PuzzleCode::Puzzle p;
  p.own = true;
  p.ownId = "0123456789abcdef";
  p.columns = 6;
  p.rows = 4;
  Run("own", PuzzleCode::Encode(p), "1");
  EXPECT_NE(ReadPlainFile(dir / "own.txt").find("not on this device"), std::string::npos)
      << ReadPlainFile(dir / "own.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "own/GAME.xml"));
  EXPECT_EQ(Stored("own", "Level"), "");
  EXPECT_EQ(Stored("own", "CodeSeed"), "");
}

}  // namespace
}  // namespace snapfit
