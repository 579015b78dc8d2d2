// The program's options: every option read into its field, and malformed
// ones refused with a message that names them.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <functional>

namespace snapfit {
namespace {

// An empty argument list has to succeed, so a plain start needs no options. The list passed here
// and in the tables below begins with the first option and carries no program name. The figures
// pinned are the ones a caller gets when an option is left out, so changing a default means
// changing this test too.
TEST(OptionsTest, DefaultsWithoutArguments) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions({}, o, &error)) << error;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.width, 540);
  EXPECT_EQ(o.height, 960);
  // These are tested by their conversion to bool, which is false while no option has set them; the
  // table in the next test shows that 0 is a legitimate value for a level and for a difficulty.
  EXPECT_FALSE(o.seed);
  EXPECT_FALSE(o.frames);
  EXPECT_FALSE(o.seconds);
  EXPECT_EQ(o.tickOrder, TickOrder::Forward);
  EXPECT_FALSE(o.level);
  EXPECT_FALSE(o.difficulty);
}

// Each row is parsed by itself and its predicate looks only at the fields that row is about, so a
// new option needs just one more row.
TEST(OptionsTest, GoodOptionsFillTheirFields) {
  struct Case {
    std::vector<std::string> args;
    // Each lambda has a type of its own; std::function lets them all sit in one vector.
    std::function<bool(const AppOptions&)> holds;
  };
  // Several rows sit on an edge: the seed is 2^64 - 1, the largest unsigned 64-bit value, so
  // parsing through a signed type or a double would fail; 0.1 is the longest frame time taken;
  // level -1 is accepted while -2 is refused below. Other rows fix the syntax: a value may follow
  // a space or an equals sign, the .png ending may be in capitals, and of two --frames the later
  // wins, giving 7.
  const std::vector<Case> cases = {
      {{"--headless"}, [](const AppOptions& o) { return o.headless; }},
      {{"--help"}, [](const AppOptions& o) { return o.help; }},
      {{"-h"}, [](const AppOptions& o) { return o.help; }},
      {{"--data-dir", "/tmp/d"}, [](const AppOptions& o) { return o.dataDir == "/tmp/d"; }},
      {{"--data-dir=/tmp/e"}, [](const AppOptions& o) { return o.dataDir == "/tmp/e"; }},
      {{"--seed", "18446744073709551615"},
       [](const AppOptions& o) { return o.seed == 18446744073709551615ull; }},
      {{"--window", "800x600"},
       [](const AppOptions& o) { return o.width == 800 && o.height == 600; }},
      {{"--window=1x1"}, [](const AppOptions& o) { return o.width == 1 && o.height == 1; }},
      {{"--dpi", "254"}, [](const AppOptions& o) { return o.dpi == 254.0f; }},
      {{"--dpi=96.5"}, [](const AppOptions& o) { return o.dpi == 96.5f; }},
      {{"--frames", "30"}, [](const AppOptions& o) { return o.frames == 30; }},
      {{"--seconds", "2.5"}, [](const AppOptions& o) { return o.seconds == 2.5; }},
      {{"--frame-time", "0.016"}, [](const AppOptions& o) { return o.frameTime == 0.016; }},
      {{"--frame-time=0.1"}, [](const AppOptions& o) { return o.frameTime == 0.1; }},
      {{"--scene", "GAME"}, [](const AppOptions& o) { return o.scene == "GAME"; }},
      {{"--tick-order", "reverse"},
       [](const AppOptions& o) { return o.tickOrder == TickOrder::Reverse; }},
      {{"--tick-order", "shuffle"},
       [](const AppOptions& o) { return o.tickOrder == TickOrder::Shuffle; }},
      {{"--script", "s.txt"}, [](const AppOptions& o) { return o.scriptFile == "s.txt"; }},
      {{"--dump", "out.json"}, [](const AppOptions& o) { return o.dumpFile == "out.json"; }},
      {{"--screenshot", "a/B.PNG"},
       [](const AppOptions& o) { return o.screenshotFile == "a/B.PNG"; }},
      {{"--stats", "f.tsv"}, [](const AppOptions& o) { return o.statsFile == "f.tsv"; }},
      {{"--level", "0"}, [](const AppOptions& o) { return o.level == 0; }},
      {{"--level", "-1"}, [](const AppOptions& o) { return o.level == -1; }},
      {{"--difficulty", "easy"}, [](const AppOptions& o) { return o.difficulty == 0; }},
      {{"--difficulty", "normal"}, [](const AppOptions& o) { return o.difficulty == 1; }},
      {{"--difficulty", "heavy"}, [](const AppOptions& o) { return o.difficulty == 2; }},
      {{"--pictures-dir", "/p"}, [](const AppOptions& o) { return o.picturesDir == "/p"; }},
      {{"--pieces", "500"}, [](const AppOptions& o) { return o.pieces == 500; }},
      {{"--frames", "5", "--frames", "7"}, [](const AppOptions& o) { return o.frames == 7; }},
      {{"--headless", "--seconds", "3", "--dump", "d.json"},
       [](const AppOptions& o) {
         // Three options in one call show that a flag without a value leaves the next argument
         // alone and that one option does not reset another.
         return o.headless && o.seconds == 3.0 && o.dumpFile == "d.json";
       }},
  };
  for (const Case& c : cases) {
    // A fresh object for each row keeps values from leaking: with a shared one, the -h row would
    // pass on the help flag left by --help.
    AppOptions o;
    std::string error;
    const std::string shown = ::testing::PrintToString(c.args);
    // A refused row ends the test here, since its fields would mean nothing to the predicate; a
    // wrong field below is only recorded and the loop goes on.
    ASSERT_TRUE(ParseOptions(c.args, o, &error)) << shown << ": " << error;
    EXPECT_TRUE(c.holds(o)) << shown;
  }
}

TEST(OptionsTest, BadOptionsAreRefusedWithAMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    // Matched as a substring: a row giving just the option's name leaves the reason free to be
    // reworded, while a longer one pins the wording.
    std::string message;  // part of the expected message
  };
  // Number rows cover what lenient parsing lets through: "12abc" has a valid start, strtoull would
  // wrap "-1" to a huge seed, and nan fails every comparison, so a check for values outside the
  // range would miss it.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--seed"}, "option --seed needs a value"},
      {{"--seed", "-1"}, "option --seed"},
      {{"--seed", "12abc"}, "option --seed"},
      {{"--window", "800"}, "option --window"},
      {{"--window", "0x600"}, "option --window"},
      {{"--window", "800x-6"}, "option --window"},
      {{"--window", "800x99999"}, "option --window"},
      {{"--dpi", "0"}, "option --dpi"},
      {{"--dpi", "5000"}, "option --dpi"},
      {{"--dpi", "high"}, "option --dpi"},
      {{"--frames", "0"}, "option --frames"},
      {{"--frames", "1.5"}, "option --frames"},
      {{"--seconds", "0"}, "option --seconds"},
      {{"--seconds", "-2"}, "option --seconds"},
      {{"--seconds", "nan"}, "option --seconds"},
      {{"--seconds", "inf"}, "option --seconds"},
      {{"--frame-time", "0"}, "option --frame-time needs seconds from 0.0001 to 0.1"},
      {{"--frame-time", "0.5"}, "option --frame-time"},
      {{"--frame-time", "nan"}, "option --frame-time"},
      {{"--frame-time", "1/60"}, "option --frame-time"},
      {{"--tick-order", "sideways"}, "option --tick-order needs forward, reverse or shuffle"},
      {{"--difficulty", "hard"}, "option --difficulty needs easy, normal or heavy"},
      {{"--level", "-2"}, "option --level"},
      {{"--pieces", "0"}, "option --pieces needs a count of pieces from 1"},
      {{"--level", "x"}, "option --level"},
      {{"--screenshot", "shot.jpg"}, "option --screenshot needs a file name ending in .png"},
      {{"--scene", ""}, "option --scene"},
      {{"--headless=1"}, "option --headless takes no value"},
      {{"--headless", "--dump"}, "option --dump needs a value"},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    const std::string shown = ::testing::PrintToString(c.args);
    // Both checks are non-fatal, so one run reports all the failing rows.
    EXPECT_FALSE(ParseOptions(c.args, o, &error)) << shown;
    EXPECT_NE(error.find(c.message), std::string::npos) << shown << " gave: " << error;
  }
}

TEST(OptionsTest, UsageNamesEveryOption) {
  const std::string usage = UsageText("snapfit");
  // This list is kept by hand, so a new option is checked only once its name is added; a match
  // anywhere in the text is enough.
  for (const char* name :
       {"--headless", "--data-dir", "--seed", "--window", "--dpi", "--frames", "--seconds",
        "--frame-time",
        "--scene", "--tick-order", "--script", "--dump", "--screenshot", "--stats", "--level",
        "--difficulty", "--pictures-dir", "--help"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace snapfit
