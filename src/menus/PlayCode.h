#pragma once
// PlayCode: "Play a code" in the menu. The top bar's button opens its panel,
// which asks for a code a friend sent: the player types it into the field
// (Enter or "Play" plays it, Escape or Close closes the panel), or "Paste"
// reads the clipboard (Share) into the field and plays it. A code that names
// a puzzle here opens its game (the picture, grid,
// rotation option, cut style and seed of the code, through
// Settings::ChoosePuzzle); any other text keeps the panel open and says why,
// changing nothing. A notice left from before the menu opened (a bad code
// given to the program) opens the panel with its reason.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class Button;
class LOADING;
class PlayButtonSound;
class Settings;
class Text;
class TextField;

class PlayCode final : public Component {
 public:
  // First activity: wires the controls and the field, hides the panel, shows a waiting notice.
  void Start() override;

  // Plays the code `text`: true when its game is being loaded; otherwise the
  // panel shows why and nothing is changed.
  bool Play(const std::string& text);
  // Opens the panel with `message` under the hint (empty: none) and the
  // field ready to type, holding `code`.
  void Open(const std::string& message, const std::string& code = {});
  // Closes the panel, nothing changed.
  void Close();

  // The most characters the field takes: a code with its dashes, and room
  // for spaces a message may carry around it.
  static constexpr int kMaxCodeChars = 40;

  // Set by the scene set-up: the top bar's button, the panel, its hint line,
  // its message line (the code read and what became of it), the field,
  // Paste, Play and Close.
  Ref<Button> OpenButton;
  Ref<SceneObject> Panel;
  Ref<Text> Message;
  Ref<TextField> Field;
  Ref<Button> PasteButton;
  Ref<Button> PlayButton;
  Ref<Button> CloseButton;
  // Set by the scene set-up: the progress indicator, and the game scene's name.
  Ref<LOADING> load;
  std::string GameNameLevel = "GAME";

 private:
  void Click();

  Ref<Settings> settings;
  Ref<PlayButtonSound> playButtonSound;
};

}  // namespace snapfit
