#pragma once
// ComplexitySelect: one difficulty tile. It shows its star (earned for the
// chosen level, following a later choice) and its number of pieces, and wires its
// button: a press clicks, stores this difficulty, shows the progress
// indicator, loads the game scene in the background through the settings
// component, and asks for an advertisement.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "settings/Complexity.h"

namespace snapfit {

class Button;
class LOADING;
class PlayButtonSound;
class ProgressBadge;
class Settings;
class Text;

class ComplexitySelect final : public Component {
 public:
  // First activity: star, piece count, and the button's handler.
  void Start() override;
  // Frame tick, while the panel is shown: the star follows the level chosen
  // since (a level tile stores its level and shows the kept panel).
  void Update() override;

  // "24" for a 4 x 6 grid: x * y as a whole number, no group separators.
  static std::string FormatPieces(float columns, float rows);

  // Set by Complexities: the tile's difficulty (its grid size's position).
  Complexity complexityID = Complexity::none;
  // Set by Complexities: the progress indicator.
  Ref<LOADING> load;
  // Set by the scene set-up: shown when this difficulty is done for the chosen level.
  Ref<SceneObject> Star;
  // Set by the scene set-up: starts the game.
  Ref<Button> GoButton;
  // Set by the scene set-up: name of the scene to load.
  std::string GameNameLevel = "GAME";
  // Set by the scene set-up: shows the number of pieces.
  Ref<Text> Number;
  // Set by the scene set-up, may be empty: shows the difficulty's name.
  Ref<Text> Caption;
  // Set by the scene set-up, may be empty: "Go on · 37 %" while a game of the
  // chosen picture at this difficulty is kept (the tile goes on with it).
  Ref<ProgressBadge> Progress;

 private:
  // Shows Star when this difficulty is done for the stored level.
  void UpdStar();

  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  int starLevel = -1;  // the level whose star is shown
};

}  // namespace snapfit
