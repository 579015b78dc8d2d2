#include "scenes/GameScenes.h"

#include "platform/core/Engine.h"
#include "scenes/Content.h"
#include "scenes/SceneSetups.h"

namespace snapfit {

void PreloadContent(const std::function<void(float)>& progress) {
  Content::Global().Preload(progress);
}

std::vector<PreloadStep> PreloadContentSteps() {
  return Content::Global().PreloadSteps();
}

void RegisterGameScenes(Engine& engine) {
  // The start-up scene opens at once (nothing shows before it), so its
  // set-up decodes the pictures itself; later scenes find them decoded.
  engine.RegisterScene(kStartScene, {SetupLogoScene});
  engine.RegisterScene(kMenuScene, {SetupLevelsScene, PreloadContent, PreloadContentSteps});
  engine.RegisterScene(kGameScene, {SetupGameScene, PreloadContent, PreloadContentSteps});
}

}  // namespace snapfit
