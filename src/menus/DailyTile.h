#pragma once
// DailyTile: the daily puzzle's tile at the top of the level grid. It shows
// the day's picture and date, the day's best time (or that it is not solved
// yet) and the streak of days solved in a row; a press clicks, makes the day's
// puzzle the next game (Settings::ChooseDaily) and loads it. The device's
// date is looked at once a second, so a tile left open over midnight shows
// the new day's puzzle (a daily game begun before midnight still counts for
// its own day: Settings::RecordDaily).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "settings/DailyPuzzle.h"

namespace snapfit {

class AddPicture;
class Button;
class Image;
class LOADING;
class PlayButtonSound;
class Settings;
class Text;

class DailyTile final : public Component {
 public:
  // First activity: shows today's puzzle and wires the press.
  void Start() override;
  // Frame tick: once a second of game time, a new date shows its puzzle.
  void Update() override;

  // The day the tile shows.
  DailyPuzzle::Date day() const { return shown_; }

  // Set by the scene set-up: the picture, the date line, the best and streak
  // lines, and the button.
  Ref<Image> Picture;
  Ref<Text> DateText;
  Ref<Text> BestText;
  Ref<Text> StreakText;
  Ref<Button> GoButton;
  // Set by the level grid: the progress indicator, the message panel's owner
  // (a refusal is said there), and the game scene's name.
  Ref<LOADING> load;
  Ref<AddPicture> Owner;
  std::string GameNameLevel = "GAME";

 private:
  void Show(DailyPuzzle::Date day);

  Ref<Settings> settings;
  Ref<PlayButtonSound> playButtonSound;
  DailyPuzzle::Date shown_;
  float nextCheck_ = 0;
};

}  // namespace snapfit
