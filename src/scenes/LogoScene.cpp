// The start-up scene: the settings component with the content lists (the
// bundled pictures, then the player's own), the
// menu-kind music and click players (the first of their classes, so they
// are kept for the run) and the start-up screen.
#include "content/Content.h"
#include "menus/Logo.h"
#include "platform/core/SceneObject.h"
#include "scenes/LevelsScreen.h"
#include "scenes/ScenePlayers.h"
#include "scenes/SceneSetups.h"
#include "settings/PictureStore.h"
#include "settings/Settings.h"

namespace snapfit {

void SetupLogoScene(Scene& scene) {
  const Content& content = Content::Global();
  auto* settings = scene.CreateObject("Settings")->AddComponent<Settings>();
  settings->SpriteLevels = content.LevelSprites();
  // The player's own pictures come after the bundled ones.
  PictureStore& own = PictureStore::Global();
  for (const std::shared_ptr<Sprite>& sprite : own.Sprites()) settings->SpriteLevels.push_back(sprite);
  for (const PictureStore::Entry& e : own.entries()) {
    settings->OwnIds.push_back(e.id);
    if (!e.largeFile.empty())
      settings->OwnLargeSizes[e.id] = {float(e.largeWidth), float(e.largeHeight)};
  }
  settings->SizeFieldComplexity = content.list().SizeFieldComplexity();
  settings->SpriteBackgrounds = content.BackgroundSprites();

  AddMusicPlayer(scene, /*isGame=*/false);
  AddClickPlayer(scene, /*isGame=*/false);

  scene.CreateObject("Logo")->AddComponent<Logo>();
  BuildLogoScreen(scene);
}

}  // namespace snapfit
