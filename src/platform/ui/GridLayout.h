#pragma once
// Lays out the active children of its object (those with a RectTransform)
// in a grid of equal cells, row by row from the upper-left corner, in child
// order. Each child gets the cell size and is anchored to the container's
// upper-left corner. The grid can also size its own rectangle to the cells
// (fitWidth / fitHeight), e.g. the content of a scroll view.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/TextAnchor.h"

namespace snapfit {

class GridLayout final : public Component {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  // Places the children now. The UI lays every grid out before it handles
  // input, draws or dumps; call it to read the children's rects earlier.
  void Layout();
  // Columns and rows of the last layout.
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Padding padding;
  // Flexible: as many columns as fit the width; otherwise constraintCount
  // columns (or rows).
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  // Where the block of cells sits inside the padded rectangle.
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Resize this object's rectangle to hold the cells and the padding.
  bool fitWidth = false;
  bool fitHeight = false;

 private:
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace snapfit
