/*
 * Settles the column and row counts, optionally resizes the grid's own rectangle, then writes
 * anchors, size and position into each child. Columns are counted before the resize, so a Flexible
 * grid with fitWidth works from the width it had on entry.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace snapfit {

void GridLayout::Layout() {
  SceneObject& self = gameObject();
  std::vector<RectTransform*> cells;
  for (const auto& child : self.children())
    if (child->activeSelf() && !child->destroyPending())
      if (auto* rt = child->GetComponent<RectTransform>()) cells.push_back(rt);
  const int n = int(cells.size());
  const float cw = cellSize.x, ch = cellSize.y;
  Rect r = UiRectOf(self);

  int cols = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    // Division rounded up: 7 cells in 3 rows give (7 + 2) / 3 = 3 columns.
    cols = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
  } else {
    const float avail = r.width - padding.left - padding.right;
    // The last column has no gap after it, so one spacing is added to the width: 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3.
    if (cw + spacing.x > 0)
      cols = std::max(1, int(std::floor((avail + spacing.x) / (cw + spacing.x))));
  }
  columns_ = cols;
  rows_ = n == 0 ? 0 : (n + cols - 1) / cols;

  if (RectTransform* own = self.GetComponent<RectTransform>(); own && (fitWidth || fitHeight)) {
    const Rect parent = self.parent() ? UiRectOf(*self.parent()) : Rect{};
    if (fitWidth) {
      const float w = padding.left + padding.right + float(cols) * cw + float(cols - 1) * spacing.x;
      // Solves RectIn for sizeDelta: the part of the width that comes from stretched anchors is
      // subtracted.
      own->sizeDelta.x = w - (own->anchorMax.x - own->anchorMin.x) * parent.width;
    }
    if (fitHeight) {
      const int used = std::max(rows_, 1);
      const float h = padding.top + padding.bottom + float(used) * ch + float(used - 1) * spacing.y;
      own->sizeDelta.y = h - (own->anchorMax.y - own->anchorMin.y) * parent.height;
    }
    // Read again because the alignment below needs the resized rectangle.
    r = UiRectOf(self);
  }

  // A grid with fewer cells than columns is aligned by the columns it really fills.
  const int usedCols = std::min(cols, std::max(n, 1));
  const int usedRows = std::max(rows_, 1);
  const float blockW = float(usedCols) * cw + float(usedCols - 1) * spacing.x;
  const float blockH = float(usedRows) * ch + float(usedRows - 1) * spacing.y;
  const float availW = r.width - padding.left - padding.right;
  const float availH = r.height - padding.top - padding.bottom;
  const float left = padding.left + (availW - blockW) * AnchorX(childAlignment);
  const float top = padding.top + (availH - blockH) * (1 - AnchorY(childAlignment));
  for (int i = 0; i < n; ++i) {
    RectTransform* c = cells[size_t(i)];
    const float x = left + float(i % cols) * (cw + spacing.x);
    const float y = top + float(i / cols) * (ch + spacing.y);  // down from the top
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = cellSize;
    // The pivot is placed, not the corner: a 100 x 100 cell at x 0, y 0 with a centred pivot gets
    // (50, -50).
    c->anchoredPosition = {x + c->pivot.x * cw, -(y + (1 - c->pivot.y) * ch)};
  }
}

}  // namespace snapfit
