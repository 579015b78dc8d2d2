#include "scenes/GameScenes.h"

#include "board/Puzzle_Field.h"
#include "content/Content.h"
#include "content/StandIns.h"
#include "platform/core/Engine.h"
#include "platform/gfx/Sprite.h"
#include "scenes/GameScreen.h"
#include "scenes/SceneSetups.h"
#include "settings/Settings.h"

namespace snapfit {

void PreloadContent(const std::function<void(float)>& progress) {
  Content::Global().Preload(progress);
}

std::vector<PreloadStep> PreloadContentSteps() { return Content::Global().PreloadSteps(); }

// The game scene's steps also bring the chosen picture and background when
// they wait to be fetched (the browser), so the board is cut from the picture
// itself and the fetch shows on the loading indicator. Last, the board's tab
// shapes for the chosen picture and grid are made before the switch, so the
// cut at the board's first activity has that much less to do.
std::vector<PreloadStep> PreloadGameSteps() {
  std::vector<PreloadStep> steps = PreloadContentSteps();
  if (Settings* settings = Engine::Current().FindObjectOfType<Settings>()) {
    for (PreloadStep& s : Content::Global().GameFetchSteps(settings->GetLevel(), settings->GetBackgr()))
      steps.push_back(std::move(s));
  }
  steps.emplace_back([] { MakeGameScreenSprites(); });
  // One part a frame (each a few milliseconds), the indicator following.
  auto next = std::make_shared<std::function<float()>>();
  steps.emplace_back(
      [next]() -> PreloadStep::Result {
        if (!*next) {
          Settings* settings = Engine::Current().FindObjectOfType<Settings>();
          if (!settings || Content::Global().list().mask().empty())
            return PreloadStep::Done();  // the board says what is missing
          const Complexity c = settings->GetComplexity();
          const int l = settings->GetLevel();
          if (!settings->HasComplexity(int(c)) || !settings->HasLevelIndex(l))
            return PreloadStep::Done();
          const std::shared_ptr<Sprite> picture = settings->BoardPicture(c, l);
          const std::shared_ptr<Sprite> mask = Content::Global().MaskSprite();
          if (!picture || !mask) return PreloadStep::Done();
          *next = Puzzle_Field::PrepareCutInParts(*picture, settings->SizeFieldOf(c, l), *mask,
                                                  CutStyle::Of(settings->GetBoardCutStyle()));
          // The first part waits a frame: the frame after the picture's decode
          // draws it anew on the menu (a large upload in the page).
          return PreloadStep::Pending(0);
        }
        const float done = (*next)();
        return done >= 1 ? PreloadStep::Done() : PreloadStep::Pending(done);
      },
      3);
  return steps;
}

void RegisterGameScenes(Engine& engine) {
  // A stand-in (the preview of a picture not fetched yet) that is about to
  // be shown brings its picture.
  Sprite::SetStandInFetcher(StandIns::Fetch);
  // The start-up scene opens at once (nothing shows before it), so its
  // set-up decodes the pictures itself; later scenes find them decoded.
  engine.RegisterScene(kStartScene, {SetupLogoScene});
  engine.RegisterScene(kMenuScene, {SetupLevelsScene, PreloadContent, PreloadContentSteps});
  engine.RegisterScene(kGameScene, {SetupGameScene, PreloadContent, PreloadGameSteps});
}

}  // namespace snapfit
