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

void SortDrawItems(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), DrawsBefore);
}

const std::vector<uint32_t>& DrawOrder::Sort(const std::vector<DrawItem>& items) {
  // The kept order is the stable sort exactly when each neighbour pair is in
  // order and equal pairs keep their list order.
  bool holds = order_.size() == items.size();
  for (size_t i = 1; holds && i < order_.size(); ++i) {
    const uint32_t a = order_[i - 1], b = order_[i];
    if (a >= items.size() || b >= items.size()) {
      holds = false;
    } else if (!DrawsBefore(items[a], items[b])) {
      holds = !DrawsBefore(items[b], items[a]) && a < b;
    }
  }
  if (holds) return order_;
  order_.resize(items.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = uint32_t(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [&](uint32_t a, uint32_t b) { return DrawsBefore(items[a], items[b]); });
  return order_;
}

}  // namespace snapfit
