#pragma once
// UI_Trays: the game screen's controls of the sorting trays. The "Trays"
// button in the bar of play aids opens and folds the strip; on the strip a
// tab a tray (its colour, its name or number and how many pieces it holds)
// shows that tray (a long press opens the naming panel: the player types its
// short name, Save or Enter keeps it, Cancel or Escape changes nothing, an
// empty name shows its number again; the board takes no input meanwhile),
// "Edges in" puts every loose edge piece into it and "Sort" orders it by colour. The strip itself (its pieces, scrolling, dragging in
// and out) is the board's; this reaches the board only through the game
// controller. Every frame costs a few reads; texts change only when a count or a name does.
#include <array>
#include <string>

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
class TextField;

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
  // A press on a tab held this long opens the naming panel for its tray.
  float NameSeconds = 0.6f;
  // The naming panel (a dim cover with its card), its title, the field, Save and Cancel.
  Ref<SceneObject> NamePanel;
  Ref<Text> NameTitle;
  Ref<TextField> NameField;
  Ref<Button> SaveName;
  Ref<Button> CancelName;

  // Opens the naming panel for `tray` with its name in the field; the board pauses.
  void AskName(int tray);
  // Names the tray asked about with the field's text (empty: no name) and closes the panel.
  void SaveNaming();
  // Closes the panel, nothing changed.
  void CancelNaming();
  // The naming panel is open.
  bool naming() const { return namingTray_ >= 0; }

 private:
  void Click();
  void CloseNaming();

  Ref<GAME> game;
  Ref<PlayButtonSound> playButtonSound;
  // The tab being held, since when, and whether it has named its tray.
  int heldTab_ = -1;
  float heldSince_ = 0;
  bool named_ = false;
  // The tray being named (-1: none) and whether the board was paused before.
  int namingTray_ = -1;
  bool wasPaused_ = false;
  bool shown_ = false;
  int shownCurrent_ = -1;
  std::array<int, Trays::kCount> shownCounts_{-1, -1, -1, -1};
  std::array<std::string, Trays::kCount> shownNames_;
};

}  // namespace snapfit
