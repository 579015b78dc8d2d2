#pragma once
// The game screen over the board, as its scene set-up builds it: the
// background picture behind the pieces, the top bar (pause, move-mode
// switch, settings), the settings panel with its background tiles, the help
// card of the first game, the pause canvas UI_PAUSE (also the end-of-level
// card) and the loading indicator, with one UI_GAME wired to all of them.
//
// Object paths the outside scripts tap (see the "ui" key of the dump):
//   GameCanvas/TopBar/Pause, GameCanvas/TopBar/BMove, GameCanvas/TopBar/OpenSetting,
//   GameCanvas/PanelHelp/Card/CloseHelp,
//   GameCanvas/AidBar/Trays, GameCanvas/TrayArea/{Tab1..Tab4, EdgesIn, Sort},
//   GameCanvas/PanelTrayName/Card/{Field, CancelName, SaveName},
//   GameCanvas/PanelSetting/Card/CloseSetting, GameCanvas/PanelSetting/Card/PanelBackgrounds/...,
//   UI_PAUSE/Card/{Resume, Next, Restart, Back, Music, Sound, SaveTexture},
//   LoadingCanvas/LOADING.
namespace snapfit {

class Scene;

// Builds the game screen's objects in `scene` (the game scene's set-up).
void BuildGameScreen(Scene& scene);
// Draws the pictures the game screen makes for itself (its switches'
// badges), which are kept from then on: a step of the game scene's load, so
// that the set-up in the frame of the switch finds them made.
void MakeGameScreenSprites();

}  // namespace snapfit
