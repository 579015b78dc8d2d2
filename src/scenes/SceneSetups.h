#pragma once
// One set-up function per scene, each in its own file (LogoScene.cpp,
// LevelsScene.cpp, GameScene.cpp), so each screen's objects are added where
// that scene is built. RegisterGameScenes (GameScenes.cpp) registers them.
#include <functional>

namespace snapfit {

class Scene;

// The start-up scene: the kept settings, music and click players, the Logo.
void SetupLogoScene(Scene& scene);
// "Levels": the menu's music and click players (menu kind), and the menus.
void SetupLevelsScene(Scene& scene);
// "GAME": the game's music and click players (game kind), and the game.
void SetupGameScene(Scene& scene);

// Background loads of "Levels" and "GAME" decode the content's pictures that
// are not decoded yet, off the main thread (after the first run, nothing).
void PreloadContent(const std::function<void(float)>& progress);

}  // namespace snapfit
