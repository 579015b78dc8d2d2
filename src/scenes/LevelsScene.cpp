// "Levels", the menu scene: its own menu-kind music and click players (they
// remove themselves while menu-kind players are kept, and replace game-kind
// ones), then the menus.
#include "platform/core/SceneObject.h"
#include "platform/gfx/PageBufferPool.h"
#include "scenes/LevelsScreen.h"
#include "scenes/ScenePlayers.h"
#include "scenes/SceneSetups.h"

namespace snapfit {

void SetupLevelsScene(Scene& scene) {
  // No game follows at once: the last game's atlas pages, kept for the
  // next one, go back, so the menu's memory is the menu's own (a game
  // straight after a game, as a restart or the next picture from the end
  // card, writes into them).
  PageBufferPool::Shared().Release();
  AddMusicPlayer(scene, /*isGame=*/false);
  AddClickPlayer(scene, /*isGame=*/false);
  BuildLevelsScreen(scene);
}

}  // namespace snapfit
