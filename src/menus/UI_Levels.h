#pragma once
// UI_Levels: the menu's background picture and settings panel. It shows the
// chosen background, opens and closes the panel, drives the music and sound
// switches (each button's own image shows the on or off sprite) and builds
// one background tile per background inside the panel.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Button;
class Image;
class PanelBackground;
class PlayButtonSound;
class Settings;

class UI_Levels final : public Component {
 public:
  // First activity (before the first frame tick): switch sprites, handlers,
  // the background tiles and the background; then hides the panel.
  void Start() override;

  // Every tile's marker from the store, then the background picture.
  void UpdBacks();

  // Set by the scene set-up: the settings panel.
  Ref<SceneObject> PanelSetting;
  // Set by the scene set-up: the container in the panel that receives and lays out the tiles.
  Ref<SceneObject> PanelBackgrounds;
  // Set by the scene set-up: one background tile; carries a PanelBackground.
  PrefabRef PrefabBackground;
  // Set by the scene set-up: the menu's background picture.
  Ref<Image> ImgBack;
  // Set by the scene set-up: the controls.
  Ref<Button> OpenSetting;
  Ref<Button> CloseSetting;
  Ref<Button> Music;
  Ref<Button> Sound;
  // Set by the scene set-up: the switch sprites.
  std::shared_ptr<Sprite> MusicOn;
  std::shared_ptr<Sprite> MusicOff;
  std::shared_ptr<Sprite> SoundOn;
  std::shared_ptr<Sprite> SoundOff;

 private:
  void UpdMusic();
  void UpdSound();
  // ImgBack shows the stored background. A stored number outside the list
  // (the content changed since it was stored) is logged and replaced by 0.
  void SetBackgr();

  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  std::vector<Ref<PanelBackground>> ListBacks;
};

}  // namespace snapfit
