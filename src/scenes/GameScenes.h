#pragma once
// The scene set-ups of the start-up scene, "Levels" and "GAME": their
// objects and templates, and the components' fields they set.
#include <string>

namespace snapfit {

class Engine;

inline constexpr const char* kStartScene = "Logo";
inline constexpr const char* kMenuScene = "Levels";
inline constexpr const char* kGameScene = "GAME";

// Registers the three scenes with the engine.
void RegisterGameScenes(Engine& engine);

}  // namespace snapfit
