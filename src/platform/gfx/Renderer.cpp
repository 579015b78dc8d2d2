#include "platform/gfx/Renderer.h"

#include <algorithm>

namespace snapfit {

Renderer::~Renderer() = default;

void SortDrawItems(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
}

}  // namespace snapfit
