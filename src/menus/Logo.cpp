#include "menus/Logo.h"

#include <algorithm>
#include <string>

#include "audio/PlayButtonSound.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Ads.h"
#include "platform/storage/AppSettings.h"
#include "settings/Settings.h"

namespace snapfit {

void Logo::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  // The platform may have shown the start-up screen already while the game
  // loaded (the browser's page does, while the code downloads): that time
  // counts, first toward the one-second wait, then toward `maxTime`.
  const float shown = float(Application::TakeStartupScreenShown());
  if (shown > 0) {
    Log::Info("Logo: the start-up screen was shown for " + std::to_string(int(shown * 1000)) +
              " ms while the game loaded; that time counts as this screen's");
  }
  dt = std::max(0.0f, shown - kDecisionWait);
  StartRoutine(ToGo(std::max(0.0f, kDecisionWait - shown)));
  Ads::Initialize();
}

Routine Logo::ToGo(float wait) {
  co_await WaitSeconds{wait};
  Settings* s = settings.get();
  if (s && s->GetLoading() && s->GetComplexity() != Complexity::none && s->GetLevel() >= 0) {
    const int c = int(s->GetComplexity());
    const int l = s->GetLevel();
    if (s->HasComplexity(c) && s->HasLevelIndex(l)) {
      Engine::Current().LoadScene(nameGame);
      isLevels = false;
      co_return;
    }
    // The game scene would index the content lists with these values. They
    // are cleared as Back clears them, so the next start does not find them
    // (and say so) again.
    Log::Error("Logo: the saved game's difficulty " + std::to_string(c) + " and level " +
               std::to_string(l) + " are not in the content lists (" +
               std::to_string(s->SizeFieldComplexity.size()) + " difficulties, " +
               std::to_string(s->SpriteLevels.size()) +
               " pictures); they are cleared as nothing chosen and the menu opens");
    s->SetLoading(false);
    s->SetComplexity(Complexity::none);
    s->SetLevel(-1);
  }
  isLevels = true;
}

void Logo::FixedUpdate() {
  if (!isLevels) return;
  dt += Time::deltaTime();
  if (dt >= maxTime) Engine::Current().LoadScene(nameLevels);
}

}  // namespace snapfit
