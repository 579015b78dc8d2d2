// "Levels", the menu scene: its own menu-kind music and click players (they
// remove themselves while menu-kind players are kept, and replace game-kind
// ones), then the menus.
#include "board/PieceCut.h"
#include "platform/core/SceneObject.h"
#include "scenes/LevelsScreen.h"
#include "scenes/ScenePlayers.h"
#include "scenes/SceneSetups.h"

namespace snapfit {

void SetupLevelsScene(Scene& scene) {
  // No game follows at once: what the last cut kept for the next one goes,
  // so the menu's memory is the menu's own (a game straight after a game,
  // as a restart or the next picture from the end card, keeps it).
  PieceCut::ReleaseKept();
  AddMusicPlayer(scene, /*isGame=*/false);
  AddClickPlayer(scene, /*isGame=*/false);
  BuildLevelsScreen(scene);
}

}  // namespace snapfit
