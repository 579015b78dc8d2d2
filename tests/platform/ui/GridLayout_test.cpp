// Grid layout: cell positions for fixed and flexible column counts, padding,
// spacing and alignment, inactive children skipped, the grid sized to fit.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace snapfit::uitest {
namespace {

class GridLayoutTest : public UiTest {
 protected:
  // A 1000 x 800 container at (40, 60) with `n` cells.
  GridLayout* MakeGrid(int n) {
    container = MakeRect("Grid", canvas, 40, 60, 1000, 800);
    auto* grid = container->AddComponent<GridLayout>();
    grid->cellSize = {200, 100};
    grid->spacing = {10, 20};
    grid->padding = {5, 0, 7, 0};  // left, right, top, bottom
    for (int i = 0; i < n; ++i)
      cells.push_back(MakeRect("Cell" + std::to_string(i), container, 0, 0, 1, 1));
    return grid;
  }
  Vec2 CellCorner(int i) const {  // lower-left corner in canvas units
    const Rect r = UiRectOf(*cells[size_t(i)]);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 100);
    return {r.x, r.y};
  }
  SceneObject* container = nullptr;
  std::vector<SceneObject*> cells;
};

TEST_F(GridLayoutTest, CellsFillRowsFromTheUpperLeft) {
  struct Case {
    GridLayout::Constraint constraint;
    int count;
    TextAnchor align;
    int columns;
    Vec2 cell0, cell4;  // lower-left corners of cells 0 and 4
  };
  using C = GridLayout::Constraint;
  // Top edge of the padded area: 60 + 800 - 7 = 853; rows step 120 down.
  const Case cases[] = {
      {C::FixedColumnCount, 3, TextAnchor::UpperLeft, 3, {45, 753}, {255, 633}},
      // Flexible: (1000 - 5 + 10) / 210 -> 4 columns.
      {C::Flexible, 0, TextAnchor::UpperLeft, 4, {45, 753}, {45, 633}},
      // Two rows of at most ceil(5 / 2) = 3 columns.
      {C::FixedRowCount, 2, TextAnchor::UpperLeft, 3, {45, 753}, {255, 633}},
      // Centred: 3 columns are 620 wide in 995: 187.5 to spare on each side.
      {C::FixedColumnCount, 3, TextAnchor::UpperCenter, 3, {232.5f, 753}, {442.5f, 633}},
      // Lower right: 375 to spare on the left; 2 rows (220 high) on the bottom (60).
      {C::FixedColumnCount, 3, TextAnchor::LowerRight, 3, {420, 180}, {630, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.constraint) << " " << int(c.align));
    cells.clear();
    if (container) engine.Destroy(container);
    Step();
    GridLayout* grid = MakeGrid(5);
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->childAlignment = c.align;
    grid->Layout();
    EXPECT_EQ(grid->columns(), c.columns);
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(CellCorner(0), c.cell0);
    EXPECT_EQ(CellCorner(4), c.cell4);
  }
}

TEST_F(GridLayoutTest, InactiveChildrenLeaveNoGapAndTheGridFitsItsCells) {
  GridLayout* grid = MakeGrid(5);
  grid->constraint = GridLayout::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->fitHeight = true;
  cells[1]->SetActive(false);
  Step();  // the UI lays grids out every frame
  EXPECT_EQ(grid->rows(), 2);
  // Height: top padding 7 + 2 rows of 100 + one gap of 20; the pivot (lower
  // left) stays, so the grid now reaches from 60 to 287.
  const Rect r = UiRectOf(*container);
  EXPECT_FLOAT_EQ(r.height, 227);
  EXPECT_FLOAT_EQ(r.y, 60);
  EXPECT_EQ(CellCorner(0), (Vec2{45, 180}));
  EXPECT_EQ(CellCorner(2), (Vec2{255, 180}));  // moved into the hidden cell's place
  EXPECT_EQ(CellCorner(4), (Vec2{255, 60}));
}

}  // namespace
}  // namespace snapfit::uitest
