// The daily puzzle's tile: first in the level grid, it shows the day's
// picture, date and standing; left open over midnight it shows the new
// day's puzzle within a second; a press chooses the day's puzzle and loads
// the game.
#include <gtest/gtest.h>

#include "MenuTestKit.h"
#include "menus/DailyTile.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/DailyPuzzle.h"

namespace snapfit {
namespace {

class DailyTileTest : public menu_test::MenuTest {
 protected:
  void TearDown() override {
    DailyPuzzle::SetTodayForTests(std::nullopt);
    MenuTest::TearDown();
  }
  SceneObject* Tile() {
    SceneObject* grid = Find("Scroll/Grid");
    return grid && !grid->children().empty() ? grid->children().front().get() : nullptr;
  }
  std::string Line(const char* path) { return Tile()->Find(path)->GetComponent<Text>()->text; }
};

TEST_F(DailyTileTest, ShowsTheDayAndFollowsTheDateAndAPressPlaysIt) {
  DailyPuzzle::SetTodayForTests(DailyPuzzle::Date{2027, 1, 3});
  OpenMenu();
  ASSERT_NE(Tile(), nullptr);
  auto* daily = Tile()->GetComponent<DailyTile>();
  ASSERT_NE(daily, nullptr) << "the daily tile comes first";
  EXPECT_EQ(Line("Date"), "Sun 3 Jan \xC2\xB7 54 pieces");
  EXPECT_EQ(Line("Row/Best"), "Not solved yet");
  EXPECT_EQ(Line("Row/Streak"), "");
  const DailyPuzzle::Choice sunday = settings->DailyOf({2027, 1, 3});
  EXPECT_EQ(Tile()->Find("ImgDaily")->GetComponent<Image>()->sprite,
            settings->SpriteLevels[size_t(sunday.level)]);

  // Midnight passes with the menu open; a streak of one, solved yesterday.
  Prefs::Global().SetInt("DailySolved", 20270103);
  Prefs::Global().SetInt("DailyStreak", 1);
  DailyPuzzle::SetTodayForTests(DailyPuzzle::Date{2027, 1, 4});
  RunUntil(engine.time() + 1.1);
  EXPECT_EQ(daily->day(), (DailyPuzzle::Date{2027, 1, 4}));
  EXPECT_EQ(Line("Date").substr(0, 9), "Mon 4 Jan");
  EXPECT_EQ(Line("Row/Streak"), "1 day in a row");

  Tap(Tile());
  const DailyPuzzle::Choice monday = settings->DailyOf({2027, 1, 4});
  EXPECT_EQ(settings->GetLevel(), monday.level);
  EXPECT_EQ(int(settings->GetComplexity()), monday.difficulty);
  EXPECT_EQ(Prefs::Global().GetInt("DailyGame"), 20270104);
  EXPECT_EQ(uint32_t(Prefs::Global().GetInt("CodeSeed")), monday.seed);
  EXPECT_TRUE(Find("Loading")->activeInHierarchy());
}

}  // namespace
}  // namespace snapfit
