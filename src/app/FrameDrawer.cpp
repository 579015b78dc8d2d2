/*
 * Collects the draw lists of a frame and hands them to the renderer when something differs from
 * the frame that renderer drew last. Draw gathers into world_ and screen_, compares them and a few
 * counters with the shown* fields, then swaps and refreshes those fields once it has rendered.
 * Prepare borrows the same two lists as scratch space and leaves the shown* fields alone.
 */
#include "app/FrameDrawer.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {

FrameDrawer::FrameDrawer() {
  RegisterKeptDrawList("sprites", &SpriteRenderer::Collect);
}

namespace {

// A new CameraView field that affects the picture has to be compared here too, or a change in it
// alone would leave the old frame standing.
bool SameView(const CameraView& a, const CameraView& b) {
  return a.size == b.size && a.position == b.position && a.width == b.width &&
         a.height == b.height && a.background == b.background;
}

// A stamped item (DrawItem::change) is told by its key and stamp.
bool SameItem(const DrawItem& a, const DrawItem& b) {
  // One stamped side is enough: a stamp never equals the 0 of an unstamped item. Between two
  // stamped items no other field is looked at, so a change to one must come with a new stamp.
  if (a.change != 0 || b.change != 0) return a.key == b.key && a.change == b.change;
  return a.sprite == b.sprite && a.material == b.material && a.color == b.color &&
         a.position == b.position && a.rotation == b.rotation && a.scale == b.scale &&
         a.layer == b.layer && a.order == b.order && a.key == b.key;
}

// The clip rectangle counts only while clipping is on, so leftover corner values cause no redraw.
bool SameScreenItem(const ScreenItem& a, const ScreenItem& b) {
  return a.texture == b.texture && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 &&
         a.v1 == b.v1 && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 &&
         a.color == b.color && a.clip == b.clip &&
         (!a.clip || (a.cx0 == b.cx0 && a.cy0 == b.cy0 && a.cx1 == b.cx1 && a.cy1 == b.cy1));
}

}  // namespace

bool FrameDrawer::Draw(Renderer& renderer) {
  CameraView view = Camera::MainView();
  world_.clear();
  screen_.clear();
  FrameWorld world;
  CollectFrameWorld(view, world, world_, screen_);
  // Read after collecting, so changes made by a collector are already in the numbers stored below.
  const uint64_t sprites = Sprite::changeCount(), materials = Material::changeCount(),
                 textures = Texture::changeCount();
  const uint64_t layout = world.kept ? world.kept->layout : 0;
  const uint64_t logEnd = world.kept ? world.kept->logEnd() : 0;
  // The cheap tests come first and spare the walk through the lists. Lists of different length
  // compare unequal.
  if (shownBy_ == renderer.id() && sprites == shownSprites_ && materials == shownMaterials_ &&
      textures == shownTextures_ && SameView(view, shownView_) && world.kept == shownKept_ &&
      world.keptAt == shownKeptAt_ && layout == shownLayout_ && logEnd == shownLogEnd_ &&
      std::equal(world_.begin(), world_.end(), shownWorld_.begin(), shownWorld_.end(),
                 SameItem) &&
      std::equal(screen_.begin(), screen_.end(), shownScreen_.begin(), shownScreen_.end(),
                 SameScreenItem))
    return false;
  // Kept as drawn, for the next frame's comparison.
  shownWorld_.swap(world_);
  shownScreen_.swap(screen_);
  // The swap moved the collected items out of world_, so the renderer is pointed at their new
  // place.
  world.items = &shownWorld_;
  renderer.RenderKept(view, world, shownScreen_);
  shownBy_ = renderer.id();
  shownView_ = view;
  shownKept_ = world.kept;
  shownKeptAt_ = world.keptAt;
  shownLayout_ = layout;
  shownLogEnd_ = logEnd;
  shownSprites_ = sprites;
  shownMaterials_ = materials;
  shownTextures_ = textures;
  return true;
}

// Meant to be called again until it returns true; each call collects afresh, so changes between
// calls are picked up.
bool FrameDrawer::Prepare(Renderer& renderer, uint64_t byteBudget, size_t itemBudget) {
  CameraView view = Camera::MainView();
  world_.clear();
  screen_.clear();
  CollectDrawLists(view, world_, screen_);
  if (!renderer.Prepare(view, world_, screen_, byteBudget)) return false;
  // The textures are held: the world's items next, a part a frame.
  view = Camera::MainView();
  world_.clear();
  screen_.clear();
  FrameWorld world;
  CollectFrameWorld(view, world, world_, screen_);
  return renderer.PrepareWorld(world, itemBudget);
}

bool FrameDrawer::WriteScreenshot(Renderer& renderer, const std::string& path) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  if (!renderer.ReadPixels(pixels, w, h)) {
    Log::Error("Screenshot - the " + std::string(renderer.name()) +
               " renderer has no frame to read; " + path + " not written");
    return false;
  }
  std::string error;
  // The size is the one ReadPixels reported.
  if (!WritePngFile(path, w, h, pixels.data(), &error)) {
    Log::Error("Screenshot - " + error);
    return false;
  }
  Log::Info("Screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace snapfit
