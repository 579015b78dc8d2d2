#pragma once
// The scene set-ups: what an engine's editor would hold for the start-up
// scene, "Levels" and "GAME" (objects, templates, editor-set fields).
#include <string>

namespace snapfit {

class Engine;

inline constexpr const char* kStartScene = "Logo";
inline constexpr const char* kMenuScene = "Levels";
inline constexpr const char* kGameScene = "GAME";

// Registers the three scenes with the engine.
void RegisterGameScenes(Engine& engine);

}  // namespace snapfit
