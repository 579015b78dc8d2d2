#include "menus/Logo.h"

#include "audio/PlayButtonSound.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Ads.h"
#include "settings/Settings.h"

namespace snapfit {

void Logo::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  StartRoutine(ToGo());
  Ads::Initialize();
}

Routine Logo::ToGo() {
  co_await WaitSeconds{1.0f};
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
