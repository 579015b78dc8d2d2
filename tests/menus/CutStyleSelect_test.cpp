// The cut style button of the difficulty panel: it names the stored style,
// each press steps to the next one round all styles and stores it, and a
// store that never chose a style is left as it was until a press.
#include <gtest/gtest.h>

#include "MenuTestKit.h"
#include "board/CutStyle.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"

namespace snapfit {
namespace {

class CutStyleSelectTest : public menu_test::MenuTest {
 protected:
  std::string Label() { return Find("Complexity/CutStyle/Label")->GetComponent<Text>()->text; }
};

TEST_F(CutStyleSelectTest, EachPressStepsToTheNextStyleAndStoresIt) {
  OpenMenu();
  Tap(LevelTiles()[0]);
  EXPECT_EQ(Label(), "Cut: Classic");
  EXPECT_FALSE(Prefs::Global().HasKey("CutStyle")) << "nothing chosen, nothing written";
  const struct {
    const char* label;
    int style;
  } steps[] = {{"Cut: Irregular", 1}, {"Cut: Squares", 2}, {"Cut: Classic", 0}};
  for (const auto& step : steps) {
    Tap(Find("Complexity/CutStyle"));
    EXPECT_EQ(Label(), step.label);
    EXPECT_EQ(settings->GetCutStyle(), step.style);
  }
}

TEST_F(CutStyleSelectTest, TheStoredStyleIsShownAndAStyleOfNoNumberReadsAsClassic) {
  OpenMenu(10, [](Settings& s) { s.SetCutStyle(2); });
  Tap(LevelTiles()[0]);
  EXPECT_EQ(Label(), "Cut: Squares");
  Prefs::Global().SetInt("CutStyle", 7);
  EXPECT_EQ(settings->GetCutStyle(), 0);
  EXPECT_EQ(settings->GetBoardCutStyle(), 0);
  // A resumed game is cut in its own style, whatever is chosen for the next.
  settings->SetGameCutStyle(1);
  settings->SetLoading(true);
  EXPECT_EQ(settings->GetBoardCutStyle(), 1);
  // The classic style is no key at all, so a classic game's store keeps its form.
  settings->SetGameCutStyle(0);
  EXPECT_FALSE(Prefs::Global().HasKey("GameCutStyle"));
}

}  // namespace
}  // namespace snapfit
