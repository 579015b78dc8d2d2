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

  // Editor-set: one difficulty tile; carries a ComplexitySelect.
  PrefabRef ObjCompl;
  // Editor-set, may be empty: the count card, copied after the difficulty
  // tiles; carries a CountSelect.
  PrefabRef ObjCount;
  // Editor-set: the progress indicator of this scene.
  Ref<LOADING> load;
  // Editor-set: closes the panel.
  Ref<Button> Back;
  // Editor-set: the rotation option.
  Ref<Toggle> TrPovorot;
  // Editor-set, may be empty: names the chosen picture.
  Ref<Text> PictureName;

 private:
  // PictureName shows the name of the stored level's picture.
  void UpdPictureName();

  Ref<Settings> settings;
  int named_level = -2;  // the level PictureName shows (-2: none yet)
};

}  // namespace snapfit
