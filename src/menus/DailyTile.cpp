/*
 * Keeps one date, shown_, as the measure of whether the tile is current. Update and the press
 * handler both compare it with today's date and call Show when they differ, and Show rebuilds the
 * picture and the text lines from Settings. The press then chooses the puzzle by that same fresh
 * date, so tile and game agree even if the day has just changed.
 */
#include "menus/DailyTile.h"

#include "audio/PlayButtonSound.h"
#include "menus/AddPicture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/LOADING.h"
#include "settings/PieceCount.h"
#include "settings/Settings.h"

namespace snapfit {

void DailyTile::Start() {
  settings = Settings::Instance();
  playButtonSound = PlayButtonSound::Instance();
  Show(DailyPuzzle::Today());
  Button* go = GoButton.get();
  if (!go) return;
  go->onClick.RemoveAllListeners();
  go->onClick.AddListener([this] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    Settings* s = settings.get();
    if (!s) return;
    // The puzzle of the day it is now (the tile may show the day before).
    const DailyPuzzle::Date today = DailyPuzzle::Today();
    if (!(today == shown_)) Show(today);
    std::string why;
    // A refusal returns before the indicator shows and before loading starts, so the menu stays
    // usable; why carries the reason to the log and the message panel.
    if (!s->ChooseDaily(today, why)) {
      Log::Error("DailyTile - " + why + " The menu stays.");
      if (AddPicture* owner = Owner.get()) owner->ShowMessage(why);
      return;
    }
    Log::Info("DailyTile - the daily puzzle of " + DailyPuzzle::Format(today) + " opens");
    if (LOADING* l = load.get()) l->gameObject().SetActive(true);
    Ref<LOADING> indicator = load;
    s->LoadingLevel(GameNameLevel, [indicator](float p) {
      if (LOADING* l = indicator.get()) l->SetPrc(p);
    });
  });
}

void DailyTile::Update() {
  if (Time::time() < nextCheck_) return;
  // Counted from now, not from the old deadline, so a long pause leads to one look and not to a
  // burst of them.
  nextCheck_ = Time::time() + 1.0f;
  const DailyPuzzle::Date today = DailyPuzzle::Today();
  if (!(today == shown_)) Show(today);
}

void DailyTile::Show(DailyPuzzle::Date day) {
  shown_ = day;
  Settings* s = settings.get();
  if (!s) return;
  const DailyPuzzle::Choice choice = s->DailyOf(day);
  if (Image* picture = Picture.get())
    picture->sprite = s->HasLevelIndex(choice.level) ? s->SpriteLevels[size_t(choice.level)]
                                                    : nullptr;
  const Settings::DailyStanding standing = s->DailyStandingOn(day);
  std::string pieces;
  // The difficulty indexes the grid sizes, so it is checked first; without a valid one the date
  // stands alone. A 9 x 11 grid adds "99 pieces".
  if (s->HasComplexityIndex(choice.difficulty)) {
    const Vec2 grid = s->SizeFieldComplexity[size_t(choice.difficulty)];
    pieces = " \xC2\xB7 " + FormatCount(int(grid.x) * int(grid.y)) + " pieces";
  }
  if (Text* t = DateText.get()) t->text = DailyPuzzle::Format(day) + pieces;
  if (Text* t = BestText.get())
    t->text = standing.bestMs > 0 ? "Best " + FormatDuration(standing.bestMs) : "Not solved yet";
  if (Text* t = StreakText.get())
    t->text = standing.streak == 1   ? "1 day in a row"
              : standing.streak > 1 ? std::to_string(standing.streak) + " days in a row"
                                    : std::string();
}

}  // namespace snapfit
