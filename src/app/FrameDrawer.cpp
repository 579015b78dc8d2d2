/*
 * Gathers what the scenes show into two draw lists and hands them, with the main camera's view, to
 * a renderer. Draw renders the lists, while Prepare builds the same ones only to ready the
 * renderer within a byte budget. A screenshot reads back a frame the renderer already holds, so
 * drawing has to come first.
 */
#include "app/FrameDrawer.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {

FrameDrawer::FrameDrawer() {
  RegisterDrawCollector("sprites",
                        [](CameraView&, std::vector<DrawItem>& world, std::vector<ScreenItem>&) {
                          SpriteRenderer::CollectAll(world);
                        });
}

void FrameDrawer::Draw(Renderer& renderer) {
  CameraView view = Camera::MainView();
  // The lists are kept between calls, so without this the last frame's items would still be in
  // them.
  world_.clear();
  screen_.clear();
  CollectDrawLists(view, world_, screen_);
  renderer.Render(view, world_, screen_);
}

bool FrameDrawer::Prepare(Renderer& renderer, uint64_t byteBudget) {
  CameraView view = Camera::MainView();
  world_.clear();
  screen_.clear();
  CollectDrawLists(view, world_, screen_);
  return renderer.Prepare(view, world_, screen_, byteBudget);
}

bool FrameDrawer::WriteScreenshot(Renderer& renderer, const std::string& path) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  // Without a readable frame this stops before any file is written.
  if (!renderer.ReadPixels(pixels, w, h)) {
    Log::Error("Screenshot - the " + std::string(renderer.name()) +
               " renderer has no frame to read; " + path + " not written");
    return false;
  }
  std::string error;
  if (!WritePngFile(path, w, h, pixels.data(), &error)) {
    Log::Error("Screenshot - " + error);
    return false;
  }
  Log::Info("Screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace snapfit
