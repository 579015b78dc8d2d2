#pragma once
// AddPicture: the player's own pictures in the menu. The level grid's "+"
// tile calls OpenAdd: where the platform has a picture chooser (the browser)
// it opens, otherwise the add panel lists the pictures of the pictures
// folder's "Snapfit" (each a button) and says that a file dropped on the
// window is added too. Every frame it takes one waiting picture from the
// inbox (a drop, the chooser, a listed file) and adds it: a new picture
// becomes a level after the others and its tile joins the grid, scrolled to
// and marked;
// a file that cannot be added changes nothing and the message panel says
// why. An own picture's tile calls AskRemove: the confirmation panel asks,
// and Remove takes the picture away with its stars, best times and saved
// game, and nothing of any other picture.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class Button;
class Levels;
class PlayButtonSound;
class Settings;
class Text;

class AddPicture final : public Component {
 public:
  // First activity: wires the panels' controls and hides the three panels.
  void Start() override;
  // Frame tick: adds at most one picture waiting in the inbox.
  void Update() override;

  // The "+" tile: the platform's chooser, or the add panel.
  void OpenAdd();
  // The remove control of level l's tile: asks before removing (own pictures only).
  void AskRemove(int l);

  // Removes the own picture `id` (no question asked): its file, its level,
  // the stars and bests keyed by it, the saved game when it is of this
  // picture; the stored choice keeps pointing at the same picture (or at
  // none). Opens the menu again. False when the store refused (logged).
  bool Remove(const std::string& id);
  // Shows `text` on the message panel (with OK), over the menu.
  void ShowMessage(const std::string& text);

  // Set by the scene set-up: the add panel, its list of offered files (a container that
  // lays them out), the template of one file's button (a Button with a Text
  // child "Label"), the hint line and the close control.
  Ref<SceneObject> PanelAdd;
  Ref<SceneObject> ListFiles;
  PrefabRef PrefabFile;
  Ref<Text> AddHint;
  Ref<Button> CloseAdd;
  // Set by the scene set-up: the message panel, its text and OK.
  Ref<SceneObject> PanelMessage;
  Ref<Text> MessageText;
  Ref<Button> CloseMessage;
  // Set by the scene set-up: the confirmation panel, its question, Remove and Keep.
  Ref<SceneObject> PanelRemove;
  Ref<Text> RemoveText;
  Ref<Button> ConfirmRemove;
  Ref<Button> KeepPicture;
  // Set by the scene set-up: the menu scene, opened again after a removal (and after an
  // addition when LevelGrid is empty).
  std::string MenuScene = "Levels";
  // Set by the scene set-up, may be empty: the level grid, which takes a new picture's tile.
  Ref<Levels> LevelGrid;

 private:
  void Click();

  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  // The picture the confirmation panel asks about.
  std::string pendingRemove;
  // The offered files were listed into the add panel.
  bool listed = false;
};

}  // namespace snapfit
