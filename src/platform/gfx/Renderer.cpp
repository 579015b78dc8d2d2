/*
 * Shared parts of the renderer interface: defaults for renderers with nothing to ready, the draw
 * order of sprite items, and the joining of a frame's two world lists into one. RenderKept has
 * FrameWorld::Flatten write both lists into flat_, then hands that to the virtual Render.
 */
#include "platform/gfx/Renderer.h"

#include <algorithm>

namespace snapfit {

Renderer::~Renderer() = default;

uint64_t Renderer::NextId() {
  static uint64_t next = 1;
  return next++;
}

bool Renderer::Prepare(const CameraView&, const std::vector<DrawItem>&,
                       const std::vector<ScreenItem>&, uint64_t) {
  return true;
}

bool Renderer::PrepareWorld(const FrameWorld&, size_t) { return true; }

const char* LayerName(RenderStats::Layer layer) {
  switch (layer) {
    case RenderStats::Layer::Kept: return "kept";
    case RenderStats::Layer::Extended: return "extended";
    case RenderStats::Layer::Rebuilt: return "rebuilt";
    case RenderStats::Layer::None: break;
  }
  return "none";
}

namespace {

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  return a.key < b.key;
}

}  // namespace

// Items equal in layer, order and key keep their list order, since the sort is stable.
void SortDrawItems(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), DrawsBefore);
}

// Render may sort the list it gets, so it works on flat_ and leaves the caller's lists as they
// were.
void Renderer::RenderKept(const CameraView& view, const FrameWorld& world,
                          const std::vector<ScreenItem>& screen) {
  flat_.clear();
  world.Flatten(flat_);
  Render(view, flat_, screen);
}

void KeptDrawList::AppendDrawn(std::vector<DrawItem>& out) const {
  for (const DrawItem& item : items)
    if (item.sprite) out.push_back(item);
}

// Appends to `out` without clearing it. keptAt is clamped: with 3 own items and a keptAt of 5, the
// kept items come after all 3.
void FrameWorld::Flatten(std::vector<DrawItem>& out) const {
  static const std::vector<DrawItem> kNone;
  const std::vector<DrawItem>& own = items ? *items : kNone;
  const size_t at = kept ? std::min(keptAt, own.size()) : own.size();
  out.insert(out.end(), own.begin(), own.begin() + long(at));
  if (kept) kept->AppendDrawn(out);
  out.insert(out.end(), own.begin() + long(at), own.end());
}

}  // namespace snapfit
