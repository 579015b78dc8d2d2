#pragma once
// The look of the menu scene "Levels" and of the start-up screen: the
// objects and templates of their screens, and the components' fields they set.
//
// "Levels" (one canvas "Canvas", names as the UI dump shows them):
//   Background            the chosen background picture (UI_Levels.ImgBack)
//   Scroll/Grid           the level tiles "Level(Clone)" (Levels.ParentPanel),
//                         each with its button on the tile, stars Stars/Star_1..3
//   TopBar/OpenSetting    opens the settings panel
//   Complexity            the dimmed overlay shown by a level tile; in it
//     PanelComplexity     the difficulty tiles "Difficulty(Clone)" (Complexities)
//     TrPovorot, Back     the rotation option and the close control
//   PanelSetting          the settings panel: Card/CloseSetting, Card/Music,
//                         Card/Sound, the background tiles
//                         Card/BackgroundScroll/PanelBackgrounds/"Background(Clone)"
//   Loading               the progress indicator (LOADING)
namespace snapfit {

class Scene;

// Builds the whole menu: background, level grid, difficulty overlay,
// settings panel and progress indicator, with Levels, Complexities and
// UI_Levels on the canvas. Call it from the scene's set-up.
void BuildLevelsScreen(Scene& scene);

// Builds the start-up screen's look: the game's name on a quiet backdrop.
void BuildLogoScreen(Scene& scene);

}  // namespace snapfit
