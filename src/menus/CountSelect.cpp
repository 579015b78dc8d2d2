#include "menus/CountSelect.h"

#include <algorithm>

#include "audio/PlayButtonSound.h"
#include "board/KeptGames.h"
#include "menus/ProgressBadge.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Ads.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "settings/LOADING.h"
#include "settings/Settings.h"

namespace snapfit {

void CountSelect::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();

  if (Button* b = Minus.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { Step(-1); });
  }
  if (Button* b = Plus.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { Step(+1); });
  }
  if (Button* b = GoButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] {
      if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
      Settings* s = settings.get();
      if (!s) return;
      // The count shown is the one stored: a first game stores the default.
      s->SetPieces(s->GetPieces());
      // Count and difficulty are both stored before LoadingLevel begins the load.
      s->SetComplexity(Complexity::custom);
      if (LOADING* l = load.get()) l->gameObject().SetActive(true);
      // The progress callback holds its own Ref instead of `this`, so it never touches the card
      // while the load runs.
      Ref<LOADING> indicator = load;
      s->LoadingLevel(GameNameLevel, [indicator](float p) {
        if (LOADING* l = indicator.get()) l->SetPrc(p);
      });
      Log::Info("ads");
      Ads::ShowInterstitial();
    });
  }
  Show();
}

void CountSelect::Update() {
  Settings* s = settings.get();
  if (s && (s->GetLevel() != shownLevel || s->GetPieces() != shownCount)) Show();
}

void CountSelect::Step(int step) {
  if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
  Settings* s = settings.get();
  if (!s) return;
  const int last = int(kPieceCounts.size()) - 1;
  // A stored count that is not on the list starts from its nearest entry. Clamping keeps the ends
  // in range: index 0 with step -1 gives -1, which becomes 0.
  const int at = std::clamp(NearestCountIndex(s->GetPieces()) + step, 0, last);
  s->SetPieces(kPieceCounts[size_t(at)]);
  Show();
}

void CountSelect::Show() {
  Settings* s = settings.get();
  if (!s) return;
  if (s->GetLevel() != shownLevel && s->HasLevelIndex(s->GetLevel())) {
    // Another picture: the card offers the count of its game in progress.
    const std::optional<KeptGames::Game> kept =
        KeptGames::LatestOf(s->LevelKey(s->GetLevel()), Complexity::custom);
    if (kept && kept->count > 0) s->SetPieces(kept->count);
  }
  shownLevel = s->GetLevel();
  shownCount = s->GetPieces();
  // The board has the grid's pieces, a few more or fewer than the count
  // chosen (99 of 9 x 11 for 100): the card shows what the board will have.
  const Vec2 size = s->SizeFieldOf(Complexity::custom, shownLevel);
  const Grid grid{int(size.x), int(size.y)};
  if (Text* t = Number.get()) t->text = FormatCount(grid.columns > 0 ? grid.pieces() : shownCount);
  if (Text* t = GridText.get()) t->text = grid.columns > 0 ? FormatGrid(grid) : std::string();
  if (ProgressBadge* badge = Progress.get())
    badge->Show(KeptGames::Find(*s, shownLevel, Complexity::custom), "Go on \xC2\xB7 ");
  // The ends of the list: nothing further to step to.
  const int at = NearestCountIndex(shownCount);
  if (Button* b = Minus.get()) b->interactable = at > 0;
  if (Button* b = Plus.get()) b->interactable = at < int(kPieceCounts.size()) - 1;
}

}  // namespace snapfit
