/*
 * Looks up the latest kept game once, in Start, and hides the entry when there is none. The press
 * handler carries its own copy of that game and its level, so a press goes on with the game the
 * label announced. Update then decides frame by frame whether the title and the entry fit side by
 * side.
 */
#include "menus/ContinueGame.h"

#include "audio/PlayButtonSound.h"
#include "board/KeptGames.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "settings/LOADING.h"
#include "settings/Settings.h"

namespace snapfit {

void ContinueGame::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  Settings* s = settings.get();
  int level = -1;
  const std::optional<KeptGames::Game> game = s ? KeptGames::Latest(*s, level) : std::nullopt;
  gameObject().SetActive(game.has_value());
  if (!game) return;
  if (Text* t = Label.get()) t->text = "Continue " + std::to_string(game->Percent()) + " %";
  Button* b = GoButton.get();
  if (!b) return;
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener([this, level, g = *game] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    Settings* st = settings.get();
    if (!st) return;
    Log::Info("ContinueGame - going on with " + g.folder);
    KeptGames::Choose(*st, level, g);
    if (LOADING* l = load.get()) l->gameObject().SetActive(true);
    // The progress callback holds this Ref rather than the entry itself, so a late report finds
    // either the indicator or nothing.
    Ref<LOADING> indicator = load;
    st->LoadingLevel(GameNameLevel, [indicator](float p) {
      if (LOADING* l = indicator.get()) l->SetPrc(p);
    });
  });
}

void ContinueGame::Update() {
  Text* title = Title.get();
  if (!title) return;
  // Both lie in the bar: its units. The title's text is drawn from its left.
  const Rect mine = UiRectOf(gameObject());
  const Rect at = UiRectOf(title->gameObject());
  const float wide = title->PreferredSize(UiScaleOf(title->gameObject())).x;
  constexpr float kGap = 24;
  // A title at x 20 that draws 200 wide needs the entry to begin at 244 or further right.
  const bool room = at.x + wide + kGap <= mine.x;
  if (title->gameObject().activeSelf() != room) title->gameObject().SetActive(room);
}

}  // namespace snapfit
