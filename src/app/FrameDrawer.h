#pragma once
// Draws the current state of the scenes: the main camera's view (a plain view
// of the screen without a camera), the draw lists of every registered
// collector (DrawCollect.h), one Render call. Also takes screenshots.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Renderer.h"

namespace snapfit {

class FrameDrawer final {
 public:
  // Registers the collectors the engine layer itself provides ("sprites").
  FrameDrawer();

  // Draws one frame with `renderer`, unless it is the very frame `renderer`
  // drew last (the same view and lists, and no sprite, material or texture
  // changed in place since): false then, and nothing is sent to the GPU, so
  // the frame on the screen stands (an idle menu costs no drawing). The
  // sprite renderers' kept list is handed over by reference and told
  // unchanged by its layout and log, not item by item.
  bool Draw(Renderer& renderer);
  // The next Draw draws, changed or not (the window's pixels were lost, or
  // a screenshot reads them).
  void Invalidate() { shownBy_ = 0; }
  // Readies the frame for `renderer` instead, about `byteBudget` bytes of
  // uploads at a time (Renderer::Prepare), then about `itemBudget` of the
  // world's items at a time (Renderer::PrepareWorld): true when it is ready
  // to draw.
  bool Prepare(Renderer& renderer, uint64_t byteBudget, size_t itemBudget);
  // Writes the renderer's last frame to `path` as PNG; failures are logged.
  static bool WriteScreenshot(Renderer& renderer, const std::string& path);

 private:
  // The draw lists of the collectors other than the kept list's, kept from
  // frame to frame for their memory.
  std::vector<DrawItem> world_;
  std::vector<ScreenItem> screen_;
  // What the last Draw drew, and the id of the renderer (0: none yet).
  uint64_t shownBy_ = 0;
  CameraView shownView_;
  std::vector<DrawItem> shownWorld_;
  std::vector<ScreenItem> shownScreen_;
  const KeptDrawList* shownKept_ = nullptr;
  size_t shownKeptAt_ = 0;
  uint64_t shownLayout_ = 0, shownLogEnd_ = 0;
  uint64_t shownSprites_ = 0, shownMaterials_ = 0, shownTextures_ = 0;
};

}  // namespace snapfit
