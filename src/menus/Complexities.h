#pragma once
// Complexities: the difficulty panel. When first active it copies the
// difficulty tile template once per grid size under its own object, then
// the count card after them, wires
// Back (hides the overlay above the panel) and the rotation toggle (stores
// the option), shows the stored option, hides the progress indicator and
// finally hides the overlay, so the panel starts hidden.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace snapfit {

class Button;
class LOADING;
class Settings;
class Text;
class Toggle;

class Complexities final : public Component {
 public:
  // First activity (before the first frame tick): builds the tiles, wires the
  // controls and hides the overlay.
  void Start() override;
  // Frame tick, while the panel is shown: PictureName follows the stored level.
  void Update() override;

  // Set by the scene set-up: one difficulty tile; carries a ComplexitySelect.
  PrefabRef ObjCompl;
  // Set by the scene set-up, may be empty: the count card, copied after the difficulty
  // tiles; carries a CountSelect.
  PrefabRef ObjCount;
  // Set by the scene set-up: the progress indicator of this scene.
  Ref<LOADING> load;
  // Set by the scene set-up: closes the panel.
  Ref<Button> Back;
  // Set by the scene set-up: the rotation option.
  Ref<Toggle> TrPovorot;
  // Set by the scene set-up, may be empty: names the chosen picture.
  Ref<Text> PictureName;

 private:
  // PictureName shows the name of the stored level's picture.
  void UpdPictureName();

  Ref<Settings> settings;
  int named_level = -2;  // the level PictureName shows (-2: none yet)
};

}  // namespace snapfit
