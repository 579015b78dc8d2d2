#include "scenes/GameScenes.h"

#include "platform/core/Engine.h"

namespace snapfit {

void RegisterGameScenes(Engine& engine) {
  engine.RegisterScene(kStartScene, {[](Scene&) {}});
  engine.RegisterScene(kMenuScene, {[](Scene&) {}});
  engine.RegisterScene(kGameScene, {[](Scene&) {}});
}

}  // namespace snapfit
