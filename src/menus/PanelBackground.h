#pragma once
// PanelBackground: one background tile of a settings panel, in the menu or
// in the game. It shows the background it offers and a marker while that
// background is the chosen one; a press clicks, shows the marker, stores the
// choice and asks the screen that built it to refresh.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Button;
class Image;
class PlayButtonSound;
class Settings;
class UI_GAME;
class UI_Levels;

class PanelBackground final : public Component {
 public:
  // First activity: shows the picture, wires the button, sets the marker.
  void Start() override;

  // Shows `Yes` exactly while the settings are known and the stored
  // background is this tile's; hides it otherwise.
  void UpdYes();

  // Set by the builder: the background this tile offers.
  std::shared_ptr<Sprite> Sp;
  // Set by the scene set-up: the tile's control.
  Ref<Button> button;
  // Set by the scene set-up: shows Sp.
  Ref<Image> image;
  // Set by the scene set-up: the marker of the chosen background.
  Ref<SceneObject> Yes;
  // Set by the menu's builder: the owner to refresh there, or none.
  Ref<UI_Levels> UILevel;
  // Set by the game screen's builder: the owner to refresh there, or none.
  Ref<UI_GAME> UIGame;
  // Set by the builder: background number (index into the backgrounds).
  int ID_list = 0;

 private:
  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;  // none until the first activity
};

}  // namespace snapfit
