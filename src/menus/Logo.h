#pragma once
// Logo: the start-up screen. When first active it initialises the
// advertising service and, one second later, opens the game scene at once
// when a saved game is flagged with a stored difficulty and level; otherwise
// it counts `maxTime` more seconds on fixed ticks and opens the menu scene.
// Time the platform showed the start-up screen before the game's first
// frame (the browser's page) counts toward both waits.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace snapfit {

class PlayButtonSound;
class Settings;

class Logo final : public Component {
 public:
  // First activity: looks up the players, starts ToGo, initialises the ads.
  void Start() override;
  // Fixed tick: once the menu is chosen, counts time; from `maxTime` on asks for it.
  void FixedUpdate() override;

  // Seconds counted on fixed ticks before the menu opens.
  float maxTime = 1;
  // Name of the menu scene.
  std::string nameLevels = "Levels";
  // Name of the game scene.
  std::string nameGame = "GAME";

 private:
  // Seconds of the wait before the saved game or the menu is chosen.
  static constexpr float kDecisionWait = 1.0f;

  Routine ToGo(float wait);

  float dt = 0;
  bool isLevels = false;
  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
};

}  // namespace snapfit
