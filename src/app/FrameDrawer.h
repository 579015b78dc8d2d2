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

  // Draws one frame with `renderer`.
  void Draw(Renderer& renderer);
  // Readies the frame for `renderer` instead, about `byteBudget` bytes of
  // uploads at a time (Renderer::Prepare): true when it is ready to draw.
  bool Prepare(Renderer& renderer, uint64_t byteBudget);
  // Writes the renderer's last frame to `path` as PNG; failures are logged.
  static bool WriteScreenshot(Renderer& renderer, const std::string& path);

 private:
  // The draw lists, kept from frame to frame: a 10k board's are megabytes,
  // which a fresh list would allocate, fault in and grow again every frame.
  std::vector<DrawItem> world_;
  std::vector<ScreenItem> screen_;
};

}  // namespace snapfit
