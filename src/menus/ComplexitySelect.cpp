#include "menus/ComplexitySelect.h"

#include <cmath>
#include <cstdio>

#include "audio/PlayButtonSound.h"
#include "menus/ProgressBadge.h"
#include "platform/core/Log.h"
#include "platform/services/Ads.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "settings/LOADING.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// The name a tile shows for the game's own three difficulties; a grid size
// added beyond them shows its grid.
std::string NameOf(Complexity c, Vec2 size) {
  switch (c) {
    case Complexity::easy:
      return "Easy";
    case Complexity::normal:
      return "Normal";
    case Complexity::heavy:
      return "Heavy";
    default: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.0f \xC3\x97 %.0f", double(size.x), double(size.y));
      return buf;
    }
  }
}

}  // namespace

std::string ComplexitySelect::FormatPieces(float columns, float rows) {
  // "###0": rounded to a whole number (half away from zero), at least one
  // digit, no separators.
  const float n = columns * rows;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", double(std::round(n)));
  return std::string(buf) == "-0" ? "0" : buf;
}

void ComplexitySelect::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();

  UpdStar();

  // Complexities hands out positions in SizeFieldComplexity.
  const Vec2 size = settings->SizeFieldComplexity[size_t(complexityID)];
  Number->text = FormatPieces(size.x, size.y);
  if (Caption) Caption->text = NameOf(complexityID, size);

  GoButton->onClick.RemoveAllListeners();
  GoButton->onClick.AddListener([this] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    settings->SetComplexity(complexityID);
    load->gameObject().SetActive(true);
    Ref<LOADING> indicator = load;
    settings->LoadingLevel(GameNameLevel, [indicator](float p) {
      if (LOADING* l = indicator.get()) l->SetPrc(p);
    });
    Log::Info("ads");
    Ads::ShowInterstitial();
  });
}

void ComplexitySelect::Update() {
  if (settings && settings->GetLevel() != starLevel) UpdStar();
}

void ComplexitySelect::UpdStar() {
  starLevel = settings->GetLevel();
  Star->SetActive(false);
  if (settings->LoadScore(int(complexityID), starLevel)) Star->SetActive(true);
  if (ProgressBadge* badge = Progress.get())
    badge->Show(KeptGames::Find(*settings, starLevel, complexityID), "Go on \xC2\xB7 ");
}

}  // namespace snapfit
