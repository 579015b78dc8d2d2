#pragma once
// ContinueGame: the menu's "Continue" entry. When first active it shows the
// game in progress left last (its share joined) or hides itself when none is
// kept; a press clicks, stores that game's picture, difficulty and count,
// shows the loading indicator and loads the game scene, which goes on with it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace snapfit {

class Button;
class LOADING;
class PlayButtonSound;
class Settings;
class Text;

class ContinueGame final : public Component {
 public:
  // First activity: the game to go on with, the label and the handler.
  void Start() override;
  // Frame tick while shown: the bar's title shows only where it leaves the
  // entry room (a narrow phone's bar holds the entry or the title's text).
  void Update() override;

  // Set by the scene set-up: the entry's control and its text, the loading
  // indicator, and the game scene.
  Ref<Button> GoButton;
  Ref<Text> Label;
  Ref<LOADING> load;
  std::string GameNameLevel;
  // May be empty: the bar's title, left of the entry.
  Ref<Text> Title;

 private:
  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
};

}  // namespace snapfit
