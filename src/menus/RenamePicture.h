#pragma once
// RenamePicture: the rename panel of an own picture. The pencil on the
// picture's tile calls Ask: the panel shows the title in a text field,
// ready to type (the phone's keyboard opens). Save (or Enter) stores the new
// title with the picture and shows it on the tile at once; an empty title
// gives the picture its file's name again. Cancel (or Escape) changes nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class Button;
class LevelSelect;
class PlayButtonSound;
class Settings;
class Text;
class TextField;

class RenamePicture final : public Component {
 public:
  // First activity: wires Save, Cancel and the field, and hides the panel.
  void Start() override;
  // Frame tick: while asking, the hint says so once a typed character was not taken.
  void Update() override;

  // Opens the panel for the own picture of `tile` (nothing for a bundled one).
  void Ask(LevelSelect* tile);
  // Stores the field's text as the picture's title and closes the panel.
  void Save();
  // Closes the panel, nothing changed.
  void Cancel();
  // The panel is open.
  bool asking() const;

  // Set by the scene set-up: the panel (a dim cover with its card), the
  // field, the hint under it, Save and Cancel.
  Ref<SceneObject> PanelRename;
  Ref<TextField> Field;
  Ref<Text> Hint;
  Ref<Button> SaveButton;
  Ref<Button> CancelButton;

  // The hint under the field, and the one after a character was not taken.
  static constexpr const char* kHint = "Leave it empty for the file's name.";
  static constexpr const char* kRefusedHint = "Up to 40 letters, of those this font can show.";

 private:
  void Click();
  void Close();

  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  Ref<LevelSelect> tile_;  // the tile asked about
  std::string id_;         // its picture
};

}  // namespace snapfit
