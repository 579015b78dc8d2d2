/*
 * Offers one background for choosing and keeps its marker in line with the stored choice.
 */
#include "menus/PanelBackground.h"

#include "audio/PlayButtonSound.h"
#include "game/UI_GAME.h"
#include "menus/UI_Levels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "settings/Settings.h"

namespace snapfit {

void PanelBackground::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  image->sprite = Sp;

  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] {
    if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
    Yes->SetActive(true);
    // Stored before the owner refreshes, because UpdBacks makes each listed tile compare itself
    // with the store, which hides the previous choice's marker.
    settings->SetBackgr(ID_list);
    if (UI_Levels* menu = UILevel.get()) menu->UpdBacks();
    if (UI_GAME* game = UIGame.get()) game->UpdBacks();
  });
  UpdYes();
}

void PanelBackground::UpdYes() { Yes->SetActive(settings && settings->GetBackgr() == ID_list); }

}  // namespace snapfit
