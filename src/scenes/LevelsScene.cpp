// "Levels", the menu scene: its own menu-kind music and click players (they
// remove themselves while menu-kind players are kept, and replace game-kind
// ones), then the menus.
#include "platform/core/SceneObject.h"
#include "scenes/LevelsScreen.h"
#include "scenes/ScenePlayers.h"
#include "scenes/SceneSetups.h"

namespace snapfit {

void SetupLevelsScene(Scene& scene) {
  AddMusicPlayer(scene, /*isGame=*/false);
  AddClickPlayer(scene, /*isGame=*/false);
  BuildLevelsScreen(scene);
}

}  // namespace snapfit
