// The daily puzzle: the date alone picks the picture, the difficulty and
// the seed (a table of dates, pinned, so every player and every version gets
// the same puzzle of a day); the calendar arithmetic behind the streak; and
// the records: the day's best, the streak of days in a row (a table of
// finished days), a game finished after midnight counting for the day it
// was the puzzle of, and other games not counting at all.
#include "settings/DailyPuzzle.h"

#include <gtest/gtest.h>

#include <string>

#include "StartupTestKit.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

using Date = DailyPuzzle::Date;

struct DayCase {
  Date date;
  DailyPuzzle::Choice choice;  // among 10 pictures and 3 difficulties
  const char* shown;
};

const DayCase kDays[] = {
    {{2027, 1, 3}, {8, 1, 848243622u}, "Sun 3 Jan"},
    {{2027, 1, 4}, {2, 2, 314062844u}, "Mon 4 Jan"},
    {{2027, 1, 5}, {5, 2, 4228803068u}, "Tue 5 Jan"},
    {{2024, 2, 29}, {2, 1, 691847210u}, "Thu 29 Feb"},
    {{2030, 12, 31}, {0, 2, 122234043u}, "Tue 31 Dec"},
};

TEST(DailyPuzzleTest, TheDateAlonePicksTheSamePuzzleForEveryone) {
  for (const DayCase& c : kDays) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(DailyPuzzle::Of(c.date, 10, 3), c.choice);
    EXPECT_EQ(DailyPuzzle::Format(c.date), c.shown);
    EXPECT_EQ(DailyPuzzle::FromNumber(c.date.Number()), c.date);
  }
  // Fewer pictures or difficulties stay in range; none gives the first.
  for (int day = 1; day <= 31; ++day) {
    const DailyPuzzle::Choice c = DailyPuzzle::Of({2027, 3, day}, 4, 2);
    EXPECT_TRUE(c.level >= 0 && c.level < 4 && c.difficulty >= 0 && c.difficulty < 2);
  }
  EXPECT_EQ(DailyPuzzle::Of({2027, 1, 3}, 0, 0).level, 0);
}

TEST(DailyPuzzleTest, TheDayBeforeFollowsTheCalendar) {
  const struct {
    Date day, before;
  } cases[] = {{{2027, 1, 1}, {2026, 12, 31}}, {{2024, 3, 1}, {2024, 2, 29}},
               {{2023, 3, 1}, {2023, 2, 28}},  {{2100, 3, 1}, {2100, 2, 28}},
               {{2000, 3, 1}, {2000, 2, 29}},  {{2027, 5, 10}, {2027, 5, 9}},
               {{2027, 8, 1}, {2027, 7, 31}}};
  for (const auto& c : cases) EXPECT_EQ(DailyPuzzle::DayBefore(c.day), c.before) << c.day.Number();
  for (const int bad : {0, -20270101, 20270230, 20271301, 20270000, 20230229})
    EXPECT_FALSE(DailyPuzzle::FromNumber(bad)) << bad;
}

class DailyRecordTest : public startup_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    settings = OpenSettingsScene();
  }
  void TearDown() override {
    DailyPuzzle::SetTodayForTests(std::nullopt);
    StartupTest::TearDown();
  }
  // Chooses the daily puzzle of `day` (as its tile does) and finishes it in `ms`.
  bool PlayDaily(Date day, int ms) {
    std::string why;
    EXPECT_TRUE(settings->ChooseDaily(day, why)) << why;
    const DailyPuzzle::Choice c = settings->DailyOf(day);
    const Vec2 g = settings->SizeFieldComplexity[size_t(c.difficulty)];
    EXPECT_EQ(settings->GetLevel(), c.level);
    EXPECT_EQ(int(settings->GetComplexity()), c.difficulty);
    EXPECT_FALSE(settings->GetPovorot());
    EXPECT_EQ(settings->GetCutStyle(), 0);
    int32_t seed = 0;
    EXPECT_TRUE(settings->TakeCodeSeed(seed));
    EXPECT_EQ(uint32_t(seed), c.seed);
    return settings->RecordDaily(c.level, {int(g.x), int(g.y)}, c.seed, ms);
  }

  Settings* settings = nullptr;
};

TEST_F(DailyRecordTest, TheStreakCountsDaysInARowAndTheBestIsTheDays) {
  const struct {
    Date day;
    int ms;
    Date standingOn;
    int best, streak;
  } steps[] = {
      {{2027, 1, 3}, 90000, {2027, 1, 3}, 90000, 1},
      {{2027, 1, 3}, 80000, {2027, 1, 3}, 80000, 1},    // again the same day: a better time
      {{2027, 1, 3}, 95000, {2027, 1, 3}, 80000, 1},    // a slower one keeps the best
      {{2027, 1, 4}, 70000, {2027, 1, 4}, 70000, 2},    // the next day
      {{2027, 1, 4}, 70000, {2027, 1, 5}, 0, 2},        // the day after shows the run still on
      {{2027, 1, 4}, 70000, {2027, 1, 6}, 0, 0},        // a day missed breaks it
      {{2027, 1, 7}, 60000, {2027, 1, 7}, 60000, 1},    // and it starts again
      {{2027, 1, 8}, 61000, {2027, 1, 8}, 61000, 2},
      {{2027, 1, 31}, 5000, {2027, 2, 1}, 0, 1},        // across a month
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.day.Number()) + " seen on " +
                 std::to_string(s.standingOn.Number()));
    EXPECT_TRUE(PlayDaily(s.day, s.ms));
    const Settings::DailyStanding standing = settings->DailyStandingOn(s.standingOn);
    EXPECT_EQ(standing.bestMs, s.best);
    EXPECT_EQ(standing.streak, s.streak);
  }
}

TEST_F(DailyRecordTest, AGameFinishedAfterMidnightCountsForItsOwnDay) {
  DailyPuzzle::SetTodayForTests(Date{2027, 1, 3});
  std::string why;
  ASSERT_TRUE(settings->ChooseDaily(DailyPuzzle::Today(), why)) << why;
  const DailyPuzzle::Choice c = settings->DailyOf({2027, 1, 3});
  const Vec2 g = settings->SizeFieldComplexity[size_t(c.difficulty)];
  // The clock passes midnight while the game is played.
  DailyPuzzle::SetTodayForTests(Date{2027, 1, 4});
  EXPECT_TRUE(settings->RecordDaily(c.level, {int(g.x), int(g.y)}, c.seed, 123000));
  EXPECT_EQ(Prefs::Global().GetInt("DailySolved"), 20270103);
  EXPECT_EQ(Prefs::Global().GetInt("DailyBestDate"), 20270103);
  // The new day has its own puzzle, not solved yet, and the run goes on from yesterday.
  const Settings::DailyStanding today = settings->DailyStandingOn(DailyPuzzle::Today());
  EXPECT_EQ(today.bestMs, 0);
  EXPECT_EQ(today.streak, 1);
}

TEST_F(DailyRecordTest, OtherGamesDoNotCount) {
  const Date day{2027, 1, 3};
  const DailyPuzzle::Choice c = settings->DailyOf(day);
  const Vec2 g = settings->SizeFieldComplexity[size_t(c.difficulty)];
  const Grid grid{int(g.x), int(g.y)};
  // Before any daily puzzle was chosen, even its very pieces are a plain game.
  EXPECT_FALSE(settings->RecordDaily(c.level, grid, c.seed, 1000));
  std::string why;
  ASSERT_TRUE(settings->ChooseDaily(day, why));
  EXPECT_FALSE(settings->RecordDaily(c.level, grid, c.seed + 1, 1000)) << "another seed";
  EXPECT_FALSE(settings->RecordDaily((c.level + 1) % 10, grid, c.seed, 1000)) << "another picture";
  EXPECT_FALSE(settings->RecordDaily(c.level, {grid.columns + 1, grid.rows}, c.seed, 1000));
  EXPECT_FALSE(Prefs::Global().HasKey("DailySolved"));
  EXPECT_EQ(settings->DailyStandingOn(day).streak, 0);
}

}  // namespace
}  // namespace snapfit
