#pragma once
// UI_Trays: the game screen's controls of the sorting trays. The "Trays"
// button in the bar of play aids opens and folds the strip; on the strip a
// tab a tray (its colour, its name or number and how many pieces it holds)
// shows that tray (a long press names it: each one the next of a few short
// names a player sorts by, then none again), "Edges in" puts every loose edge
// piece into it and "Sort" orders it by colour. The strip itself (its pieces, scrolling, dragging in
// and out) is the board's; this reaches the board only through the game
// controller. Every frame costs a few reads; texts change only when a count does.
#include <array>
#include <string>
#include <vector>

#include "board/Trays.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace snapfit {

class Button;
class GAME;
class Image;
class PlayButtonSound;
class SceneObject;
class Text;

class UI_Trays final : public Component {
 public:
  // First activity: takes the controller and the click player, wires the buttons.
  void Start() override;
  // Frame tick: the strip shown while open (never after the finish), the tabs
  // in their colours with their counts.
  void Update() override;

  // ---- Set by the scene set-up ----
  Ref<Button> Toggle;     // in the aid bar
  Ref<SceneObject> Area;  // the strip, shown while open
  std::array<Ref<Button>, Trays::kCount> Tabs;
  // The toggle's colour while the strip is open, and otherwise.
  Color ToggleOn{1, 1, 1, 1};
  Color ToggleOff{1, 1, 1, 1};
  std::array<Ref<Text>, Trays::kCount> TabLabels;
  Ref<Button> EdgesIn;
  Ref<Button> Sort;
  // A press on a tab held this long names its tray.
  float NameSeconds = 0.6f;
  // The names a long press steps through, after none.
  std::vector<std::string> Names{"Edges", "Sky", "Dark", "Light", "Red", "Yellow", "Green", "Blue"};

 private:
  void Click();

  Ref<GAME> game;
  Ref<PlayButtonSound> playButtonSound;
  // The tab being held, since when, and whether it has named its tray.
  int heldTab_ = -1;
  float heldSince_ = 0;
  bool named_ = false;
  bool shown_ = false;
  int shownCurrent_ = -1;
  std::array<int, Trays::kCount> shownCounts_{-1, -1, -1, -1};
};

}  // namespace snapfit
