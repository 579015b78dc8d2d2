// "GAME", the game scene: its own game-kind music and click players (they
// replace menu-kind kept ones), the main camera, the camera controller, the
// hold that keeps the phone's screen on, the game controller with the board
// template and the light that sweeps over the finished picture, then the
// game screen.
#include "game/GAME.h"
#include "game/KeepScreenOn.h"
#include "game/LightSweep.h"
#include "game/PinchZoom.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Camera.h"
#include "scenes/BoardTemplate.h"
#include "scenes/GameScreen.h"
#include "scenes/ScenePlayers.h"
#include "scenes/SceneSetups.h"

namespace snapfit {

void SetupGameScene(Scene& scene) {
  AddMusicPlayer(scene, /*isGame=*/true);
  AddClickPlayer(scene, /*isGame=*/true);

  // The main camera looks at the world origin, where the controller centres
  // the board; panning moves the board, zooming changes the camera's size.
  SceneObject* cam = scene.CreateObject("Main Camera");
  cam->AddComponent<Camera>()->orthographicSize = 5;
  cam->transform().SetPosition({0, 0, -10});

  // Made before the controller, whose creation hands it the board's copy.
  // The start view is as wide as the pieces' slots ask for: a few hundred
  // small pieces of a 2048-pixel picture need a view of about 25 units, and
  // the player zooms out beyond it for room.
  scene.CreateObject("PinchZoom")->AddComponent<PinchZoom>()->maxScale = 60;

  // A game is played while this scene is open: the phone keeps its screen on.
  scene.CreateObject("KeepScreenOn")->AddComponent<KeepScreenOn>();

  GAME* game = scene.CreateObject("GAME")->AddComponent<GAME>();
  game->PuzzleField = BoardTemplate();
  // The light over the finished picture.
  game->Sweep = scene.CreateObject("LightSweep")->AddComponent<LightSweep>();

  BuildGameScreen(scene);
  game->TopBar = scene.Find("GameCanvas/TopBar");
  game->BottomBar = scene.Find("GameCanvas/AidBar");
  game->TrayArea = scene.Find("GameCanvas/TrayArea");
  game->TraySlots = scene.Find("GameCanvas/TrayArea/TraySlots");
}

}  // namespace snapfit
