/*
 * Runs the menu's settings panel and background picture, with Settings as the single source of
 * every state shown. Each handler changes the store first and then redraws from it. A press on a
 * background tile comes back through UpdBacks, which refreshes the markers and then the picture.
 */
#include "menus/UI_Levels.h"

#include <string>

#include "audio/PlayButtonSound.h"
#include "menus/PanelBackground.h"
#include "platform/core/Log.h"
#include "platform/gfx/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

void ShowOnButton(Button* button, const std::shared_ptr<Sprite>& sprite) {
  // A button whose object has no Image is left as it is.
  if (auto* img = button->gameObject().GetComponent<Image>()) img->sprite = sprite;
}

}  // namespace

void UI_Levels::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  UpdMusic();
  UpdSound();

  // The handlers below capture this lambda by copy, since the local one ends with Start.
  auto click = [this] {
    if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
  };
  Music->onClick.RemoveAllListeners();
  Music->onClick.AddListener([this, click] {
    click();
    settings->SetMusic();
    UpdMusic();
  });
  Sound->onClick.RemoveAllListeners();
  Sound->onClick.AddListener([this, click] {
    click();
    settings->SetSound();
    UpdSound();
  });
  OpenSetting->onClick.RemoveAllListeners();
  OpenSetting->onClick.AddListener([this, click] {
    click();
    PanelSetting->SetActive(true);
    UpdMusic();
    UpdSound();
    UpdBacks();
  });
  CloseSetting->onClick.RemoveAllListeners();
  CloseSetting->onClick.AddListener([this, click] {
    click();
    PanelSetting->SetActive(false);
  });

  ListBacks.clear();
  const auto& backs = settings->SpriteBackgrounds;
  for (int i = 0; i < int(backs.size()); ++i) {
    SceneObject* tile = Instantiate(PrefabBackground, PanelBackgrounds.get());
    auto* back = tile->GetComponent<PanelBackground>();
    // PanelBackground::Start draws Sp and compares ID_list with the store, so the tile needs these
    // fields before its first activity.
    back->UILevel = this;
    back->Sp = backs[size_t(i)];
    back->ID_list = i;
    ListBacks.push_back(back);
  }
  SetBackgr();
  PanelSetting->SetActive(false);
}

void UI_Levels::UpdBacks() {
  // A tile that no longer exists yields null and is skipped.
  for (const Ref<PanelBackground>& back : ListBacks)
    if (PanelBackground* b = back.get()) b->UpdYes();
  SetBackgr();
}

void UI_Levels::UpdMusic() { ShowOnButton(Music.get(), settings->GetMusic() ? MusicOn : MusicOff); }

void UI_Levels::UpdSound() { ShowOnButton(Sound.get(), settings->GetSound() ? SoundOn : SoundOff); }

void UI_Levels::SetBackgr() {
  const auto& backs = settings->SpriteBackgrounds;
  int b = settings->GetBackgr();
  if (b < 0 || b >= int(backs.size())) {
    // With an empty list there is no valid number to fall back on, so the stored one is left
    // untouched.
    if (backs.empty()) {
      Log::Error("UI_Levels - no backgrounds in the content; the menu shows none");
      ImgBack->sprite = nullptr;
      return;
    }
    Log::Error("UI_Levels - stored background " + std::to_string(b) + " is outside the " +
               std::to_string(backs.size()) + " backgrounds; background 0 is shown and stored");
    b = 0;
    // Storing the replacement keeps the markers in agreement and stops the error from repeating: a
    // stored 7 with 5 backgrounds becomes 0 once.
    settings->SetBackgr(b);
  }
  ImgBack->sprite = backs[size_t(b)];
  Sprite::Fetch(ImgBack->sprite);  // a preview until the picture is in (the browser)
}

}  // namespace snapfit
