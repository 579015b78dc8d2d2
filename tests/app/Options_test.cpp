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

TEST(OptionsTest, GoodOptionsFillTheirFields) {
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const AppOptions&)> holds;
  };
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
      {{"--difficulty", "0"}, [](const AppOptions& o) { return o.difficulty == 0; }},
      {{"--difficulty", "2"}, [](const AppOptions& o) { return o.difficulty == 2; }},
      {{"--pictures-dir", "/p"}, [](const AppOptions& o) { return o.picturesDir == "/p"; }},
      {{"--pieces", "500"}, [](const AppOptions& o) { return o.pieces == 500; }},
      {{"--frames", "5", "--frames", "7"}, [](const AppOptions& o) { return o.frames == 7; }},
      {{"--headless", "--seconds", "3", "--dump", "d.json"},
       [](const AppOptions& o) {
         return o.headless && o.seconds == 3.0 && o.dumpFile == "d.json";
       }},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    const std::string shown = ::testing::PrintToString(c.args);
    ASSERT_TRUE(ParseOptions(c.args, o, &error)) << shown << ": " << error;
    EXPECT_TRUE(c.holds(o)) << shown;
  }
}

TEST(OptionsTest, BadOptionsAreRefusedWithAMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the expected message
  };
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
      {{"--difficulty", "3"}, "option --difficulty needs easy, normal or heavy (or 0, 1, 2)"},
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
    EXPECT_FALSE(ParseOptions(c.args, o, &error)) << shown;
    EXPECT_NE(error.find(c.message), std::string::npos) << shown << " gave: " << error;
  }
}

// A page's address: good parameters are taken as their options; a bad one
// is left at its default with a notice naming it and why, and parsing goes on.
TEST(OptionsTest, PageParametersAreCheckedAsOptionsAndBadOnesOnlyNoticed) {
  struct Case {
    std::string parameter;
    std::string notice;  // part of the expected notice; "" for none
    std::function<bool(const AppOptions&)> holds;
  };
  const auto defaults = [](const AppOptions& o) {
    return !o.seed && !o.level && !o.difficulty && !o.pieces && !o.dpi && !o.frames &&
           !o.seconds && o.scriptFile.empty() && !o.help && !o.headless && o.dataDir.empty() &&
           o.dumpFile.empty() && o.screenshotFile.empty() && o.statsFile.empty();
  };
  const std::vector<Case> cases = {
      {"seed=5", "", [](const AppOptions& o) { return o.seed == 5u; }},
      {"level=2", "", [](const AppOptions& o) { return o.level == 2; }},
      {"difficulty=0", "", [](const AppOptions& o) { return o.difficulty == 0; }},
      {"difficulty=heavy", "", [](const AppOptions& o) { return o.difficulty == 2; }},
      {"pieces=48", "", [](const AppOptions& o) { return o.pieces == 48; }},
      {"scene=Levels", "", [](const AppOptions& o) { return o.scene == "Levels"; }},
      {"frame-time=0.01", "", [](const AppOptions& o) { return o.frameTime == 0.01; }},
      {"seed=-1", "seed=-1 ignored: needs a whole number from 0", defaults},
      {"seed=NaN", "seed=NaN ignored", defaults},
      {"seed=", "seed= ignored: it needs a value", defaults},
      {"level=2147483648", "level=2147483648 ignored: needs a level number", defaults},
      {"pieces=-5", "pieces=-5 ignored: needs a count of pieces from 1", defaults},
      {"dpi=0", "dpi=0 ignored: needs pixels per inch", defaults},
      {"difficulty=<script>alert(1)</script>", "difficulty=<script>alert(1)</script> ignored",
       defaults},
      {"difficulty=" + std::string(100, 'x'), "difficulty=xxxxxxxxxxxxxxxxxxxxxxxxxx... ignored",
       defaults},
      {"frames=1", "frames=1 ignored: it would end the game", defaults},
      {"seconds=3", "seconds=3 ignored: it would end the game", defaults},
      {"script=-", "script=- ignored: it would end the game", defaults},
      {"help", "help ignored: it would end the game", defaults},
      {"headless", "headless ignored", defaults},
      {"data-dir=/tmp", "data-dir=/tmp ignored", defaults},
      {"dump=d.json", "dump=d.json ignored", defaults},
      {"screenshot=s.png", "screenshot=s.png ignored", defaults},
      {"stats=s.tsv", "stats=s.tsv ignored", defaults},
      {"bogus=1", "bogus=1 ignored: no such option", defaults},
      {"page-parameter=seed=1", "ignored: no such option", defaults},
  };
  for (const Case& c : cases) {
    for (const bool joined : {false, true}) {
      AppOptions o;
      std::string error;
      const std::vector<std::string> args =
          joined ? std::vector<std::string>{"--page-parameter=" + c.parameter}
                 : std::vector<std::string>{"--page-parameter", c.parameter};
      ASSERT_TRUE(ParseOptions(args, o, &error)) << c.parameter << ": " << error;
      EXPECT_TRUE(c.holds(o)) << c.parameter;
      if (c.notice.empty()) {
        EXPECT_TRUE(o.notices.empty()) << c.parameter << " noticed: " << o.notices.front();
      } else {
        ASSERT_EQ(o.notices.size(), 1u) << c.parameter;
        EXPECT_NE(o.notices[0].find(c.notice), std::string::npos)
            << c.parameter << " noticed: " << o.notices[0];
      }
    }
  }
}

// The README's example link, and bad parameters beside good ones: the good
// ones are all taken.
TEST(OptionsTest, PageParametersBesideABadOneAreTaken) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--page-parameter", "seed=5", "--page-parameter", "frames=1",
                            "--page-parameter", "level=2", "--page-parameter", "difficulty=0"},
                           o, &error))
      << error;
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.level, 2);
  EXPECT_EQ(o.difficulty, 0);
  EXPECT_FALSE(o.frames);
  ASSERT_EQ(o.notices.size(), 1u);
  EXPECT_FALSE(ParseOptions({"--page-parameter"}, o, &error));
  EXPECT_NE(error.find("--page-parameter needs a value"), std::string::npos) << error;
}

TEST(OptionsTest, UsageNamesEveryOption) {
  const std::string usage = UsageText("snapfit");
  for (const char* name :
       {"--headless", "--data-dir", "--seed", "--window", "--dpi", "--frames", "--seconds",
        "--frame-time",
        "--scene", "--tick-order", "--script", "--dump", "--screenshot", "--stats", "--level",
        "--difficulty", "--pictures-dir", "--page-parameter", "--help"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace snapfit
