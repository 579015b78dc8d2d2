#include "board/ScatterLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace snapfit {
namespace {

// The fit shows the area at 95% of the free part's binding side.
constexpr float kFitShare = 0.95f;
// Slots for a tenth more pieces than there are: room to start sorting.
constexpr float kSpareSlots = 1.1f;

}  // namespace

ScatterLayout::ScatterLayout(const Room& room, Vec2 body, Vec2 tab, bool turns, int count) {
  if (turns) {
    // A turned piece lies across: every slot takes the longer side both ways.
    body = Vec2{1, 1} * std::max(body.x, body.y);
    tab = Vec2{1, 1} * std::max(tab.x, tab.y);
  }
  // A piece with its tabs, and the distance between slots: bodies a tab
  // apart and half a tab to shift in. The slots keep half a tab from the
  // area's sides, so an outer piece's tabs stay inside.
  const Vec2 piece{body.x + 2 * tab.x, body.y + 2 * tab.y};
  const Vec2 slot{body.x + 1.5f * tab.x, body.y + 1.5f * tab.y};
  const float screenH = std::max(room.height, 1.0f);
  // The free part's share the area takes, in pixels.
  const float freeW = std::max(room.free.width, 1.0f) * kFitShare;
  const float freeH = std::max(room.free.height, 1.0f) * kFitShare;
  // World units per pixel of a view of half height `size` is 2 size / H:
  // the smallest size whose area holds `wanted` slots, over every column count.
  const int wanted = std::max(1, int(std::ceil(float(std::max(count, 1)) * kSpareSlots)));
  float size = std::numeric_limits<float>::max();
  for (int c = 1; c <= wanted; ++c) {
    const int r = (wanted + c - 1) / c;
    const float need = std::max((float(c) * slot.x + tab.x) * screenH / (2 * freeW),
                                (float(r) * slot.y + tab.y) * screenH / (2 * freeH));
    size = std::min(size, need);
    if (r == 1) break;
  }
  if (room.maxViewSize > 0) size = std::min(size, room.maxViewSize);
  if (room.minViewSize > 0) size = std::max(size, room.minViewSize);
  const float perPixel = 2 * size / screenH;
  const Vec2 area{freeW * perPixel, freeH * perPixel};
  area_ = area * 0.5f;
  // Rounding may leave a hair under a whole slot: count it as one.
  const Vec2 inner{std::max(0.0f, area.x - tab.x), std::max(0.0f, area.y - tab.y)};
  columns_ = std::max(1, int(std::floor(inner.x / slot.x + 1e-4f)));
  rows_ = std::max(1, int(std::floor(inner.y / slot.y + 1e-4f)));
  inner_ = inner * 0.5f;
  pitch_ = {inner.x / float(columns_), inner.y / float(rows_)};
  // Two pieces in neighbouring slots keep a tab's width between their
  // bodies: each moves by at most half of what the slot leaves beyond that.
  shift_ = {std::max(0.0f, (pitch_.x - body.x - tab.x) * 0.5f),
            std::max(0.0f, (pitch_.y - body.y - tab.y) * 0.5f)};
  // A piece's tabs stay inside the area.
  centres_ = {std::max(0.0f, area_.x - piece.x * 0.5f), std::max(0.0f, area_.y - piece.y * 0.5f)};
}

Vec2 ScatterLayout::Centre(int slot, float fx, float fy) const {
  const int c = slot % columns_, r = slot / columns_;
  const float x = -inner_.x + pitch_.x * (float(c) + 0.5f) + fx * shift_.x;
  const float y = -inner_.y + pitch_.y * (float(r) + 0.5f) + fy * shift_.y;
  return {std::clamp(x, -centres_.x, centres_.x), std::clamp(y, -centres_.y, centres_.y)};
}

}  // namespace snapfit
