#pragma once
// CountSelect: the difficulty panel's fourth card, a puzzle of any size. It
// shows the grid the chosen count of pieces ("Pieces", remembered between
// runs) gives the chosen picture ("40 × 25") and that grid's count of pieces
// (1,000), the count the board will have; its minus and
// plus controls step through the offered counts, and its own button starts
// the game with that count, as a difficulty tile does: click, store the
// choice, show the progress indicator, load the game scene through the
// settings component, ask for an advertisement.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "settings/PieceCount.h"

namespace snapfit {

class Button;
class LOADING;
class PlayButtonSound;
class ProgressBadge;
class Settings;
class Text;

class CountSelect final : public Component {
 public:
  // First activity: wires the three controls and shows count and grid.
  void Start() override;
  // Frame tick: follows a change of the chosen picture (the panel stays built
  // while the player picks another level) by showing its grid.
  void Update() override;

  // Set by Complexities: the progress indicator.
  Ref<LOADING> load;
  // Set by the scene set-up: starts the game with the chosen count.
  Ref<Button> GoButton;
  // Set by the scene set-up: one offered count fewer / more.
  Ref<Button> Minus;
  Ref<Button> Plus;
  // Set by the scene set-up: the board's count ("1,000") and grid ("40 × 25") for the
  // chosen count and picture.
  Ref<Text> Number;
  Ref<Text> GridText;
  // Set by the scene set-up, may be empty: "Go on · 37 %" while a game of the
  // chosen picture at the count shown is kept; the card opens at the count of
  // the picture's kept game left last.
  Ref<ProgressBadge> Progress;
  // Set by the scene set-up: name of the scene to load.
  std::string GameNameLevel = "GAME";

 private:
  // Moves the chosen count `step` places along the offered counts.
  void Step(int step);
  // Shows the grid for the chosen count and picture, and its count.
  void Show();

  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  // What is shown, so a frame tick redraws only after a change.
  int shownLevel = -2;
  int shownCount = -1;
};

}  // namespace snapfit
