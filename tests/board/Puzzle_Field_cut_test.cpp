// The cut of the picture into pieces: cell and tab arithmetic, picture and
// mask contents, neighbour links, draw orders, scatter, rotation and the order
// of the random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "board/PieceCut.h"
#include "board/ScatterLayout.h"
#include "platform/core/Random.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {
namespace {

using namespace boardtest;

// One grid and the numbers it must give. Sizes are whole pixels rounded down: 7 columns on 1000
// give cw = 142 and tw = 142 / 3 = 47, and ox = (142 - 47) / 2 = 47 centres the tab on the edge.
// Cell starts are rounded one by one from the unrounded width, so xs runs 0, 142, 285, 428 and not
// in steps of 142. A fractional grid size loses its fraction: 2.9 columns cut as 2.
struct GridCase {
  const char* name;
  float columns, rows;
  int W, H;
  int cw, ch, tw, th, ox, oy;
  // The lengths of xs and ys also give the expected piece counts, so a new row in the table needs
  // exactly one entry per column and per row.
  std::vector<int> xs;  // lower-left x of the cells of each column
  std::vector<int> ys;  // lower-left y of the cells of each row (row 0 is the top)
};

const GridCase kGrids[] = {
    {"3x3 on 300x300", 3, 3, 300, 300, 100, 100, 33, 33, 33, 33, {0, 100, 200}, {200, 100, 0}},
    {"7x7 on 1000x1000",
     7,
     7,
     1000,
     1000,
     142,
     142,
     47,
     47,
     47,
     47,
     {0, 142, 285, 428, 571, 714, 857},
     {857, 714, 571, 428, 285, 142, 0}},
    {"10x8 on 2048x1536",
     10,
     8,
     2048,
     1536,
     204,
     192,
     68,
     64,
     68,
     64,
     {0, 204, 409, 614, 819, 1024, 1228, 1433, 1638, 1843},
     {1344, 1152, 960, 768, 576, 384, 192, 0}},
    {"1x1 on 300x200", 1, 1, 300, 200, 300, 200, 100, 66, 100, 67, {0}, {0}},
    {"SizeField (2.9, 4.0) on 300x400",
     2.9f,
     4.0f,
     300,
     400,
     150,
     100,
     50,
     33,
     50,
     33,
     {0, 150},
     {300, 200, 100, 0}},
};

// Every pixel of `t` holds the picture pixel (x + i, y + j).
void ExpectPictureBlock(const Texture& t, int x, int y, const std::string& what) {
  // The counter goes up on each mismatch, but only the first three are printed in detail; the
  // check after the loops still reports the full number.
  int wrong = 0;
  for (int j = 0; j < t.height(); ++j)
    for (int i = 0; i < t.width(); ++i)
      if (!(SourceOf(t, i, j) == Pixel{x + i, y + j}) && wrong++ < 3)
        ADD_FAILURE() << what << ": pixel (" << i << ", " << j << ") holds picture pixel "
                      << SourceOf(t, i, j) << ", expected " << Pixel{x + i, y + j};
  EXPECT_EQ(wrong, 0) << what;
}

// Checks that the sprite's rectangle has the wanted size and ends inside its texture, so a sprite
// may cover just a part of a larger texture.
void ExpectSprite(const std::shared_ptr<Sprite>& s, int w, int h, Vec2 pivot, float ppu,
                  const std::string& what) {
  // A fatal assertion leaves only this helper, not the test that called it; it keeps the lines
  // below from reading through a null sprite.
  ASSERT_TRUE(s) << what;
  const Rect r = s->rect();
  EXPECT_EQ(r.width, float(w)) << what;
  EXPECT_EQ(r.height, float(h)) << what;
  EXPECT_LE(r.x + r.width, float(s->texture()->width())) << what;
  EXPECT_LE(r.y + r.height, float(s->texture()->height())) << what;
  EXPECT_EQ(s->pivot(), pivot) << what;
  EXPECT_EQ(s->pixelsPerUnit(), ppu) << what;
}

class CutTest : public ::testing::TestWithParam<GridCase> {};

// Tabs depend on the random draws, so each strip is checked only where the piece has one. Which
// side of an edge must carry the tab is left to the mask tests.
TEST_P(CutTest, CellsTabsAndStripsFollowTheGridArithmetic) {
  const GridCase& g = GetParam();
  BoardScene scene;
  const float ppu = 50;
  Puzzle_Field* board = scene.Build(g.columns, g.rows, g.W, g.H, ppu);
  const int nx = int(g.xs.size()), ny = int(g.ys.size());
  // Fatal, because the loops below index entries by row and column and need the full count to be
  // there.
  ASSERT_EQ(scene.Count(), size_t(nx * ny));
  // Orders start at 0, so the highest one is nx * ny - 1 and this value is the first order above
  // the pieces.
  EXPECT_EQ(board->GetMaxSort(), nx * ny);

  for (int r = 0; r < ny; ++r) {
    for (int c = 0; c < nx; ++c) {
      const std::string where =
          std::string(g.name) + " piece " + std::to_string(r) + "_" + std::to_string(c);
      const ListPuzzle& lp = scene.Entry(r, c);
      EXPECT_EQ(lp.go->name(), "Puzzle(Clone)_" + std::to_string(r) + "_" + std::to_string(c));
      const Puzzle_obj* p = lp.po.get();
      const int x0 = g.xs[size_t(c)], y0 = g.ys[size_t(r)];

      // The body turns about its centre. Each tab strip below has its pivot in the middle of the
      // side that touches the body, for instance (0.5, 0) for the top one, so placing that pivot
      // on the cell's edge joins the two without an offset.
      ExpectSprite(p->Sp, g.cw, g.ch, {0.5f, 0.5f}, ppu, where + " body");
      ExpectSprite(p->Alpha, g.cw, g.ch, {0.5f, 0.5f}, ppu, where + " body mask");
      ExpectPictureBlock(*CellOf(p->Sp), x0, y0, where + " body");

      if (p->SpTopOut) {
        ExpectSprite(p->SpTopOut, g.cw, g.th, {0.5f, 0}, ppu, where + " top tab");
        ExpectSprite(p->AlphaTopOut, g.cw, g.th, {0.5f, 0}, ppu, where + " top tab mask");
        // A strip spans the whole side of the cell and continues the picture from the cell's edge.
        // For the middle piece of the 3x3 case, whose body starts at (100, 100), the top strip
        // starts at (100, 200), the bottom one at (100, 67), the left one at (67, 100) and the
        // right one at (200, 100).
        ExpectPictureBlock(*CellOf(p->SpTopOut), x0, y0 + g.ch, where + " top tab");
      }
      if (p->SpBottomOut) {
        ExpectSprite(p->SpBottomOut, g.cw, g.th, {0.5f, 1}, ppu, where + " bottom tab");
        ExpectSprite(p->AlphaBottomOut, g.cw, g.th, {0.5f, 1}, ppu, where + " bottom tab mask");
        ExpectPictureBlock(*CellOf(p->SpBottomOut), x0, y0 - g.th, where + " bottom tab");
      }
      if (p->SpLeftOut) {
        ExpectSprite(p->SpLeftOut, g.tw, g.ch, {1, 0.5f}, ppu, where + " left tab");
        ExpectSprite(p->AlphaLeftOut, g.tw, g.ch, {1, 0.5f}, ppu, where + " left tab mask");
        ExpectPictureBlock(*CellOf(p->SpLeftOut), x0 - g.tw, y0, where + " left tab");
      }
      if (p->SpRightOut) {
        ExpectSprite(p->SpRightOut, g.tw, g.ch, {0, 0.5f}, ppu, where + " right tab");
        ExpectSprite(p->AlphaRightOut, g.tw, g.ch, {0, 0.5f}, ppu, where + " right tab mask");
        ExpectPictureBlock(*CellOf(p->SpRightOut), x0 + g.cw, y0, where + " right tab");
      }
      // A mask is present exactly when its picture is.
      EXPECT_EQ(bool(p->SpTopOut), bool(p->AlphaTopOut)) << where;
      EXPECT_EQ(bool(p->SpBottomOut), bool(p->AlphaBottomOut)) << where;
      EXPECT_EQ(bool(p->SpLeftOut), bool(p->AlphaLeftOut)) << where;
      EXPECT_EQ(bool(p->SpRightOut), bool(p->AlphaRightOut)) << where;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// must differ. "3x3 on 300x300" becomes "3x3_on_300x300"; two cases that differ only in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Grids, CutTest, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& grid) {
                           std::string n = grid.param.name;
                           std::replace_if(
                               n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return n;
                         });

// Column 1 starts at 142 and is 142 wide, so it ends at 283, while column 2 starts at 285. Picture
// column 284 therefore belongs to no body and shows up only as the first column of a right strip,
// at 142 + 142.
TEST(CutArithmeticTest, SevenBySevenLeavesPictureColumn284OutOfEveryCell) {
  BoardScene scene(TickOrder::Forward, 3);
  scene.Build(7, 7, 1000, 1000);
  int rightStrips = 0;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      // The result of CellOf is kept in a named variable so that it outlives the reference taken
      // from it on the next line.
      const auto bodyCell = CellOf(scene.Piece(r, c)->Sp);
      const Texture& body = *bodyCell;
      const int x0 = SourceOf(body, 0, 0).x;
      EXPECT_FALSE(x0 <= 284 && 284 < x0 + body.width()) << "cell " << r << "_" << c;
    }
    if (const auto& strip = scene.Piece(r, 1)->SpRightOut) {
      EXPECT_EQ(SourceOf(*CellOf(strip), 0, 0).x, 284);
      ++rightStrips;
    }
  }
  // Without this the strip check could pass by never running. A change in the order of draws may
  // call for another seed here.
  EXPECT_GT(rightStrips, 0) << "no right tab in column 1 with this seed";
}

// Tabs and hollows: each inner edge carries one tab, and its neighbour's body
// mask leaves the tab's shape transparent less a one-pixel rim.
TEST(CutMasksTest, EveryInnerEdgeHasOneTabMatchingItsNeighboursHollow) {
  // Several seeds, because a single one may leave some combinations of tabs and hollows around a
  // piece untried.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    BoardScene scene(TickOrder::Forward, seed);
    const int nx = 5, ny = 4, W = 300, H = 240;
    scene.Build(nx, ny, W, H);
    // From 300 / 5 and 240 / 4 the cells are 60 square, the tab blocks a third of that, and the
    // blocks start at (60 - 20) / 2 = 20 along the edge.
    const int cw = 60, ch = 60, tw = 20, th = 20, ox = 20, oy = 20;
    // Expected body mask alpha, built from the neighbours' tab masks.
    for (int r = 0; r < ny; ++r) {
      for (int c = 0; c < nx; ++c) {
        const std::string where = "seed " + std::to_string(seed) + " piece " + std::to_string(r) +
                                  "_" + std::to_string(c);
        Puzzle_obj* p = scene.Piece(r, c);
        // Straight outer edges; one tab per inner edge.
        EXPECT_FALSE(r == 0 && p->SpTopOut) << where;
        EXPECT_FALSE(r == ny - 1 && p->SpBottomOut) << where;
        EXPECT_FALSE(c == 0 && p->SpLeftOut) << where;
        EXPECT_FALSE(c == nx - 1 && p->SpRightOut) << where;
        if (r + 1 < ny) {
          // Comparing the two flags for inequality rejects both an edge with two tabs and an edge
          // with none.
          EXPECT_NE(bool(p->SpBottomOut), bool(scene.Piece(r + 1, c)->SpTopOut)) << where;
        }
        if (c + 1 < nx) {
          EXPECT_NE(bool(p->SpRightOut), bool(scene.Piece(r, c + 1)->SpLeftOut)) << where;
        }

        // A hollow is the neighbour's tab less a one-pixel rim, open at its
        // mouth (the block's side on the body's edge: 0 left, 1 right, 2
        // bottom, 3 top), so knob and body overlap by a pixel all round.
        std::vector<uint8_t> expected(size_t(cw) * ch, 255);
        // Writes one hollow into the expected mask. (bx, by) is the block's lower-left corner in
        // this body, (tx, ty) the same corner in the neighbour's strip. A missing neighbour tab
        // leaves the body opaque there, since the tab is then this piece's own.
        auto hollow = [&](const std::shared_ptr<Sprite>& tab, int bx, int by, int tx, int ty,
                          int mouth) {
          if (!tab) return;
          // Pixels beyond the block count as tab only on the mouth side, which keeps the rim from
          // closing the opening. Inside the block only full alpha counts, so a half-transparent
          // pixel is treated as outside the tab.
          auto inTab = [&](int i, int j) {
            if (i < 0) return mouth == 0;
            if (i >= tw) return mouth == 1;
            if (j < 0) return mouth == 2;
            if (j >= th) return mouth == 3;
            return AlphaAt(*CellOf(tab), tx + i, ty + j) == 255;
          };
          for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i) {
              // A pixel is cleared only if it and its eight neighbours are in the tab, which
              // shrinks the shape by one pixel. A knob opaque in rows 5 to 14 clears rows 6 to 13
              // of the body, and rows 5 and 14 stay as overlap.
              bool core = true;
              for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) core = core && inTab(i + di, j + dj);
              // The whole block is written, opaque pixels included. That cannot spoil another
              // side's hollow, because blocks a third of the cell in size, centred on their edges,
              // do not overlap.
              expected[size_t(by + j) * cw + size_t(bx + i)] = core ? 0 : 255;
            }
        };
        // The tab hanging from the piece above enters at the top of this body, in rows 40 to 59,
        // and is joined to its owner along its upper side, hence mouth 3. The other three calls
        // follow the same pattern for their sides.
        if (r > 0) hollow(scene.Piece(r - 1, c)->AlphaBottomOut, ox, ch - th, ox, 0, 3);
        if (r + 1 < ny) hollow(scene.Piece(r + 1, c)->AlphaTopOut, ox, 0, ox, 0, 2);
        if (c > 0) hollow(scene.Piece(r, c - 1)->AlphaRightOut, 0, oy, 0, oy, 0);
        if (c + 1 < nx) hollow(scene.Piece(r, c + 1)->AlphaLeftOut, cw - tw, oy, 0, oy, 1);
        const auto maskCell = CellOf(p->Alpha);
        const Texture& mask = *maskCell;
        int wrong = 0;
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x)
            if (AlphaAt(mask, x, y) != expected[size_t(y) * cw + size_t(x)]) ++wrong;
        EXPECT_EQ(wrong, 0) << where << ": body mask pixels differing from the hollows";

        // A tab mask is transparent outside its tab block.
        auto outsideClear = [&](const std::shared_ptr<Sprite>& tab, int bx, int by) {
          if (!tab) return;
          const auto tabCell = CellOf(tab);
          const Texture& t = *tabCell;
          int opaque = 0, inside = 0;
          for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
              const bool inBlock = x >= bx && x < bx + tw && y >= by && y < by + th;
              if (!inBlock && AlphaAt(t, x, y) != 0) ++opaque;
              if (inBlock && AlphaAt(t, x, y) == 255) ++inside;
            }
          EXPECT_EQ(opaque, 0) << where;
          EXPECT_GT(inside, 0) << where;
        };
        outsideClear(p->AlphaTopOut, ox, 0);
        outsideClear(p->AlphaBottomOut, ox, 0);
        outsideClear(p->AlphaLeftOut, 0, oy);
        outsideClear(p->AlphaRightOut, 0, oy);
      }
    }
  }
}

TEST(CutMasksTest, ThreeByThreeHollowsLieWhereTheExampleSays) {
  // Right hollow: columns 67..99, rows 33..65; top hollow: columns 33..65, rows 67..99.
  BoardScene scene(TickOrder::Forward, 5);
  scene.Build(3, 3, 300, 300);
  int rightHollows = 0, topHollows = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const Puzzle_obj* p = scene.Piece(r, c);
      // An inner edge without a tab of this piece's own must hold the neighbour's, so the missing
      // sprite tells where a hollow is due. Outer edges are excluded, since they have neither.
      const bool right = c < 2 && !p->SpRightOut;
      const bool top = r > 0 && !p->SpTopOut;
      const bool bottom = r < 2 && !p->SpBottomOut;
      const bool left = c > 0 && !p->SpLeftOut;
      const auto maskCell = CellOf(p->Alpha);
      const Texture& mask = *maskCell;
      for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
          const bool inRight = right && x >= 67 && x <= 99 && y >= 33 && y <= 65;
          const bool inTop = top && x >= 33 && x <= 65 && y >= 67 && y <= 99;
          const bool inBottom = bottom && x >= 33 && x <= 65 && y <= 32;
          const bool inLeft = left && x <= 32 && y >= 33 && y <= 65;
          // Only pixels outside the hollow blocks must be opaque. Within a block the knob's
          // outline decides, so just the middle of the mouth is checked further down.
          if (!inRight && !inTop && !inBottom && !inLeft) {
            ASSERT_EQ(AlphaAt(mask, x, y), 255) << r << "_" << c << " at " << x << ", " << y;
          }
        }
      }
      if (right) {
        ++rightHollows;
        // Row 49 is the middle of rows 33 to 65 and column 99 the last of the cell. It must be
        // clear, as the one-pixel rim does not run across the mouth.
        EXPECT_EQ(AlphaAt(mask, 99, 49), 0) << "the knob's base on the cell edge";
      }
      if (top) {
        ++topHollows;
        EXPECT_EQ(AlphaAt(mask, 49, 99), 0);
      }
    }
  }
  // These counts prove that the seed produced hollows on both kinds of edge, so the checks above
  // did run.
  EXPECT_GT(rightHollows, 0);
  EXPECT_GT(topHollows, 0);
}

TEST(CutMasksTest, RightTabMaskIsTheUnturnedMaskResizedToTheTabBlock) {
  BoardScene scene(TickOrder::Forward, 2);
  const auto mask = BoxTabMask(64);
  scene.Build(4, 3, 400, 300, 100, mask);
  // Cells are 100 x 100, so the tab block is 33 x 33. In the 33 x 100 right strip it starts at (0,
  // 33), which is where the pixels are read below.
  const auto expected = Puzzle_Field::ResizeTexture(mask->texture(), 33, 33);
  int checked = 0;
  for (size_t k = 0; k < scene.Count(); ++k) {
    const auto& tab = scene.Piece(k)->AlphaRightOut;
    if (!tab) continue;
    const std::vector<uint8_t> block = CellOf(tab)->GetPixels32(0, 33, 33, 33);
    EXPECT_EQ(block, expected->GetPixels32()) << "piece " << k;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Every tab mask block is the tab mask turned as stated (up: a quarter turn
// counter-clockwise, down: clockwise, left: a half turn, right: as drawn) and
// resized to the tab block, checked on a mask without any symmetry.
TEST(CutMasksTest, TabMasksAreTheMaskTurnedAsStatedThenResized) {
  const int n = 40;
  std::vector<uint8_t> px(size_t(n) * n * 4, 255);
  // 7919 leaves 2 when divided by 13, so alpha follows 2i mod 13: pixels 0 to 2 are opaque, 3 to 6
  // clear, 7 to 9 opaque again. A row of 40 shifts the pattern by one, which gives diagonal
  // stripes that look different after a quarter or a half turn.
  for (int i = 0; i < n * n; ++i) px[size_t(i) * 4 + 3] = ((i * 7919) % 13) < 6 ? 255 : 0;
  const auto mask =
      Sprite::Create(Texture::FromRgba(n, n, std::move(px)), Rect{0, 0, float(n), float(n)}, {});
  BoardScene scene(TickOrder::Forward, 14);
  scene.Build(4, 4, 400, 320, 100,
              mask);  // cells 100 x 80, tab blocks 33 x 26 at (33, 0) / (0, 27)
  const int tw = 33, th = 26, ox = 33, oy = 27;
  const std::vector<Color> colors = mask->texture()->GetPixels();
  // Turns come before the resize. The other way round, a quarter turn would make a 26 x 33 block
  // out of the 33 x 26 one.
  auto expected = [&](const std::vector<Color>& turned) {
    auto t = Texture::Create(n, n);
    t->SetPixels(turned);
    return Puzzle_Field::ResizeTexture(t, float(tw), float(th))->GetPixels32();
  };
  const Puzzle_Field& board = *scene.board;
  // A tab side to check: the member pointer selects the piece's mask for that side, and (x, y) is
  // where the block starts in the strip.
  struct Orientation {
    const char* name;
    std::shared_ptr<Sprite> Puzzle_obj::*tab;
    std::vector<uint8_t> block;
    int x, y;
  };
  // The flag of RotateTexture picks the direction, true being clockwise. The half turn for the
  // left side is made of two clockwise quarter turns.
  const Orientation orientations[] = {
      {"up", &Puzzle_obj::AlphaTopOut, expected(board.RotateTexture(colors, false)), ox, 0},
      {"down", &Puzzle_obj::AlphaBottomOut, expected(board.RotateTexture(colors, true)), ox, 0},
      {"left", &Puzzle_obj::AlphaLeftOut,
       expected(board.RotateTexture(board.RotateTexture(colors, true), true)), 0, oy},
      {"right", &Puzzle_obj::AlphaRightOut, expected(colors), 0, oy},
  };
  for (const Orientation& o : orientations) {
    int checked = 0;
    for (size_t k = 0; k < scene.Count(); ++k) {
      const auto& tab = scene.Piece(k)->*o.tab;
      if (!tab) continue;
      EXPECT_EQ(CellOf(tab)->GetPixels32(o.x, o.y, tw, th), o.block) << o.name << " " << k;
      ++checked;
    }
    // Kept inside the loop, so each of the four sides must turn up on at least one piece of this
    // board.
    EXPECT_GT(checked, 0) << o.name;
  }
}

// Tab shapes made ahead of the board (as the page's scene load does, in
// parts) cut the very board the cut makes for itself; shapes made for
// another cell size or another mask, or not finished, are not taken.
TEST(CutTest, ShapesMadeAheadCutTheSameBoardAndOnlyForTheirOwnMaskAndCellSize) {
  const auto mask = BoxTabMask(64);
  // The same size as `mask`, with a knob half as tall.
  std::vector<uint8_t> px = mask->texture()->GetPixels32();
  // Opaque in columns 0 to 47 and rows 24 to 39. With the size equal to the first mask's, shapes
  // matched by mask size alone would be taken wrongly and change the board.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) px[(size_t(y) * 64 + size_t(x)) * 4 + 3] = x < 48 && y >= 24 && y < 40 ? 255 : 0;
  const auto otherMask = Sprite::Create(Texture::FromRgba(64, 64, std::move(px)),
                                        Rect{0, 0, 64, 64}, {0.5f, 0.5f});
  const auto picture = PictureSprite(400, 300, 100);
  // Every piece's sprites: their cells' bytes and rectangles, with its place.
  auto cutWith = [&](const std::function<void()>& before) {
    before();
    BoardScene scene(TickOrder::Forward, 21);
    scene.Build(4, 3, 400, 300, 100, mask);
    std::vector<std::vector<uint8_t>> out;
    for (size_t k = 0; k < scene.Count(); ++k) {
      const Puzzle_obj* po = scene.Piece(k);
      for (const auto* s : {&po->Sp, &po->Alpha, &po->SpTopOut, &po->AlphaTopOut, &po->SpBottomOut,
                            &po->AlphaBottomOut, &po->SpLeftOut, &po->AlphaLeftOut,
                            &po->SpRightOut, &po->AlphaRightOut}) {
        // A missing sprite adds an empty entry rather than none, so entries stay aligned between
        // runs and a tab that appears or vanishes is noticed.
        out.push_back(*s ? CellOf(*s)->GetPixels32() : std::vector<uint8_t>());
        const Rect r = *s ? (*s)->rect() : Rect{};
        out.push_back({uint8_t(r.x), uint8_t(r.y), uint8_t(r.width), uint8_t(r.height)});
      }
      // Pieces are numbered along the rows from the top; with 4 columns, piece 6 is row 1, column
      // 2.
      const Vec3 at = scene.Entry(int(k) / 4, int(k) % 4).go->transform().localPosition();
      out.push_back({uint8_t(at.x * 10), uint8_t(at.y * 10)});
    }
    return out;
  };
  // The reference board, cut without preparing anything in this test. It must not be empty, or the
  // comparisons below would hold between empty results.
  const auto own = cutWith([] {});
  ASSERT_FALSE(own.empty());
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  // Each case prepares something different, yet the board must come out the same. A 5 x 3 grid
  // makes cells 80 wide instead of 100, so its shapes must be passed over.
  const Case cases[] = {
      {"made for this cut", [&] { Puzzle_Field::PrepareCut(*picture, {4, 3}, *mask, CutStyle::Of(0)); }},
      {"made for another grid", [&] { Puzzle_Field::PrepareCut(*picture, {5, 3}, *mask, CutStyle::Of(0)); }},
      {"made from another mask", [&] { Puzzle_Field::PrepareCut(*picture, {4, 3}, *otherMask, CutStyle::Of(0)); }},
      {"made in parts",
       [&] {
         // Each call of the returned function makes one part and returns the share done so far,
         // which has to grow and end at exactly 1. The limit of 100 rounds ends the test even if
         // that never happens.
         PieceCut::ReleaseKept();  // nothing kept from the cut before: every part to make
         const auto next = Puzzle_Field::PrepareCutInParts(*picture, {4, 3}, *mask, CutStyle::Of(0));
         float last = 0;
         for (int i = 0; i < 100 && last < 1; ++i) {
           const float done = next();
           EXPECT_GT(done, last) << "every part counts";
           last = done;
         }
         EXPECT_EQ(last, 1.0f);
       }},
      {"all but the last part made",
       [&] {
         // Kept shapes are dropped first, so that the work left undone is really missing. The loop
         // stops at the first share of 0.8 or more, and the check after it makes sure a part is
         // still open when the board is cut.
         PieceCut::ReleaseKept();
         const auto next = Puzzle_Field::PrepareCutInParts(*picture, {4, 3}, *mask, CutStyle::Of(0));
         float done = 0;
         while (done < 0.8f) done = next();
         EXPECT_LT(done, 1.0f) << "the last part is left";
       }},
  };
  // Cases run one after another in the same process, so each also has to cope with what the
  // previous cut kept.
  for (const Case& c : cases) EXPECT_EQ(cutWith(c.before), own) << c.name;
  // With nothing kept from the cut before, nothing made ahead.
  EXPECT_EQ(cutWith([] { PieceCut::ReleaseKept(); }), own) << "nothing kept";
  // A second cut finds nothing left over from the first.
  EXPECT_EQ(cutWith([] {}), own) << "after shapes were taken";
}

TEST(CutTest, OneByOneIsOneWholePieceWithoutTabs) {
  BoardScene scene;
  Puzzle_Field* board = scene.Build(1, 1, 120, 80);
  ASSERT_EQ(scene.Count(), 1u);
  const Puzzle_obj* p = scene.Piece(0, 0);
  // A single cell has no inner edges, so whatever the draws say there can be neither tabs nor
  // neighbours.
  EXPECT_FALSE(p->SpTopOut || p->SpBottomOut || p->SpLeftOut || p->SpRightOut);
  EXPECT_FALSE(p->PzTop || p->PzBottom || p->PzLeft || p->PzRight);
  ExpectPictureBlock(*CellOf(p->Sp), 0, 0, "body");
  EXPECT_EQ(p->Sp->rect().width, 120);
  EXPECT_EQ(p->Sp->rect().height, 80);
  const std::vector<uint8_t> mask = CellOf(p->Alpha)->GetPixels32();
  for (size_t i = 0; i < mask.size(); i += 4) ASSERT_EQ(mask[i + 3], 255);
  EXPECT_EQ(board->GetMaxSort(), 1);
  EXPECT_EQ(scene.Entry(0, 0).sr->sortingOrder(), 0);
}

TEST(CutTest, OrdersArePermutationAndLinksAreMutual) {
  BoardScene scene(TickOrder::Forward, 11);
  Puzzle_Field* board = scene.Build(6, 4, 600, 400);
  std::vector<int> orders;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 6; ++c) {
      const ListPuzzle& lp = scene.Entry(r, c);
      orders.push_back(lp.sr->sortingOrder());
      EXPECT_EQ(lp.sr.get(), lp.po->SR.get()) << "the record's renderer is the piece's body";
      EXPECT_EQ(&lp.po->gameObject(), lp.go.get());
      EXPECT_EQ(lp.go->parent(), &board->gameObject()) << "the board owns its pieces";
      const Puzzle_obj* p = lp.po.get();
      // Links must be null on the outer edges and otherwise point at the very piece object in the
      // next cell. Checking all four sides of each piece makes the links mutual.
      EXPECT_EQ(p->PzTop.get(), r > 0 ? scene.Piece(r - 1, c) : nullptr);
      EXPECT_EQ(p->PzBottom.get(), r < 3 ? scene.Piece(r + 1, c) : nullptr);
      EXPECT_EQ(p->PzLeft.get(), c > 0 ? scene.Piece(r, c - 1) : nullptr);
      EXPECT_EQ(p->PzRight.get(), c < 5 ? scene.Piece(r, c + 1) : nullptr);
      // These getters are false right after the cut although the neighbour links above are set, so
      // they must not be read as a test for having a neighbour.
      EXPECT_FALSE(p->GetPzTop() || p->GetPzBottom() || p->GetPzLeft() || p->GetPzRight());
      // The tabs draw at their body's order from the start: a knob left at
      // the template's order would hide under the neighbouring body.
      for (const auto* tab : {&p->SrTopOut, &p->SrBottomOut, &p->SrLeftOut, &p->SrRightOut})
        EXPECT_EQ((*tab)->sortingOrder(), lp.sr->sortingOrder()) << r << "_" << c;
    }
  }
  // Equality of the sorted orders with 0 to 23 rules out duplicates and gaps at once, without
  // fixing which piece has which order.
  std::vector<int> sorted = orders;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(24);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
  EXPECT_GT(board->GetMaxSort(), *std::max_element(orders.begin(), orders.end()));
}

TEST(CutTest, PiecesAreScatteredInsideTheScatterBoxEachInASlotOfItsOwn) {
  BoardScene scene(TickOrder::Forward, 4);
  scene.Build(5, 5, 500, 250, 100);  // cells 1 x 0.5 world units
  // Half extents of the scatter box around the board's origin; positions may be negative, hence
  // the absolute values below. The tiny factor there allows for float rounding at the border.
  const Vec2 half = scene.board->GetScatter();
  ASSERT_GT(half.x, 0.0f);
  ASSERT_GT(half.y, 0.0f);
  for (size_t k = 0; k < scene.Count(); ++k) {
    const Vec3 p = scene.Piece(k)->transform().localPosition();
    EXPECT_LE(std::fabs(p.x), half.x * (1 + 1e-6f));
    EXPECT_LE(std::fabs(p.y), half.y * (1 + 1e-6f));
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(scene.Piece(k)->gameObject().parent(), &scene.board->gameObject());
    // Bodies keep at least a tab's width apart on one axis.
    for (size_t j = 0; j < k; ++j) {
      const Vec3 q = scene.Piece(j)->transform().localPosition();
      // Distance on one axis is enough, so two pieces may share a column if their rows are apart.
      // With the tolerance the limits are 1.3329 across or 0.6659 upwards.
      EXPECT_TRUE(std::fabs(p.x - q.x) >= 1.0f + 0.333f - 1e-4f ||
                  std::fabs(p.y - q.y) >= 0.5f + 0.166f - 1e-4f)
          << "pieces " << j << " and " << k;
    }
  }
}

TEST(CutTest, RotationOptionTurnsPiecesByQuarterTurns) {
  for (const bool povorot : {false, true}) {
    BoardScene scene(TickOrder::Forward, 9);
    // The option is set before Build, because the cut reads it while placing the pieces.
    scene.settings->SetPovorot(povorot);
    scene.Build(4, 3, 400, 300);
    std::vector<int> turns(4, 0);
    for (size_t k = 0; k < scene.Count(); ++k) {
      const float z = scene.Piece(k)->transform().eulerZ();
      // Rounds to the nearest quarter turn, 270 degrees giving 3, and the next check demands that
      // the angle really is that multiple. The angle is expected from 0 up to but not including
      // 360, as the result also indexes the counters.
      const int quarter = int(std::lround(z / 90.0f)) % 4;
      EXPECT_NEAR(z, quarter * 90.0f, 1e-3f) << "piece " << k;
      ++turns[size_t(quarter)];
    }
    if (povorot) {
      // The draws are random, so the test asks only that at least two different turns occur, not
      // that they are spread evenly.
      EXPECT_GT(std::count_if(turns.begin(), turns.end(), [](int n) { return n > 0; }), 1);
    } else {
      EXPECT_EQ(turns[0], 12);
    }
  }
}

// The draws of each piece come in the order d1, d2, slot, x, y (the shift in
// the slot), k (with the rotation option), pool index: replaying the
// engine's generator with the same seed predicts tabs, places, turns and orders.
TEST(CutTest, RandomDrawsComeInTheStatedOrder) {
  for (const bool povorot : {false, true}) {
    const uint64_t seed = 21;
    BoardScene scene(TickOrder::Forward, seed);
    scene.settings->SetPovorot(povorot);
    const int nx = 3, ny = 2;
    scene.Build(nx, ny, 300, 200, 100);  // cells 1 x 1 world units, tabs 0.33
    // The cut draws from its own generator, seeded by one draw of the
    // engine's, and keeps that seed with the game.
    RandomGenerator engineRandom(seed);
    const uint32_t cutSeed = engineRandom.NextU32();
    // The settings hold the seed as a signed number, so the unsigned draw is converted to the same
    // type before comparing.
    EXPECT_EQ(scene.settings->GetCutSeed(), int32_t(cutSeed));
    RandomGenerator replay(cutSeed);
    // No bars and no view limits in this scene: the whole screen is free.
    const float screen = float(kScreen);
    // Has to match the layout the cut builds, arguments included: a different number of slots
    // would change the range of the slot draw and with it the predicted places.
    const ScatterLayout layout({screen, screen, {0, 0, screen, screen}, 0, 0}, {1, 1}, {0.33f, 0.33f}, povorot,
                               nx * ny);
    // Slots and orders are both drawn without replacement. A draw is an index into the list of
    // those still left, not a slot or an order itself, and the chosen entry is erased afterwards.
    std::vector<int> slots(size_t(layout.Slots()));
    std::iota(slots.begin(), slots.end(), 0);
    std::vector<int> pool{0, 1, 2, 3, 4, 5};
    for (int r = 0; r < ny; ++r) {
      for (int c = 0; c < nx; ++c) {
        const std::string where = std::to_string(r) + "_" + std::to_string(c);
        // Both numbers are drawn for each piece, even in the last row and column where no tab can
        // follow; skipping them there would shift the draws behind them. Declarators are evaluated
        // from left to right, so d1 surely comes before d2.
        const int d1 = replay.Range(0, 100), d2 = replay.Range(0, 100);
        const int slot = replay.Range(0, int(slots.size()));
        const float fx = replay.Range(-1.0f, 1.0f), fy = replay.Range(-1.0f, 1.0f);
        // Without the option no number is drawn here at all. Drawing one and ignoring it would
        // move the pool index and the draws of the later pieces.
        const int k = povorot ? replay.Range(0, 4) : 0;
        const int index = replay.Range(0, int(pool.size()));
        const Puzzle_obj* p = scene.Piece(r, c);
        // Draws 0 to 49 put the tab on this piece's bottom edge and 50 to 99 leave it to the piece
        // below, which is an even chance.
        EXPECT_EQ(bool(p->SpBottomOut), d1 <= 49 && r < ny - 1) << where;
        EXPECT_EQ(bool(p->SpRightOut), d2 <= 49 && c < nx - 1) << where;
        const Vec2 at = layout.Centre(slots[size_t(slot)], fx, fy);
        slots.erase(slots.begin() + slot);
        EXPECT_EQ(p->transform().localPosition(), (Vec3{at.x, at.y, 0})) << where;
        // k counts clockwise quarter turns while the angle grows counter-clockwise: k = 1 gives
        // 270 degrees, k = 3 gives 90, and the remainder keeps k = 0 at 0 rather than 360.
        EXPECT_NEAR(p->transform().eulerZ(), float((4 - k) % 4) * 90.0f, 1e-3f) << where;
        EXPECT_EQ(scene.Entry(r, c).sr->sortingOrder(), pool[size_t(index)]) << where;
        pool.erase(pool.begin() + index);
      }
    }
  }
}

TEST(CutTest, CellsUnderThreePixelsCutWithEmptyTabBlocks) {
  BoardScene scene(TickOrder::Forward, 2);
  scene.Build(4, 2, 8, 4);  // cells 2 x 2 px: tab blocks 0 x 0
  ASSERT_EQ(scene.Count(), 8u);
  for (size_t k = 0; k < scene.Count(); ++k) {
    const Puzzle_obj* p = scene.Piece(k);
    // The first four pieces form the top row, whose cells start at y = 2. Piece 5 is the second of
    // the lower row and starts at (2, 0).
    ExpectPictureBlock(*CellOf(p->Sp), int(k % 4) * 2, k < 4 ? 2 : 0, "body");
    const std::vector<uint8_t> mask = CellOf(p->Alpha)->GetPixels32();
    for (size_t i = 3; i < mask.size(); i += 4) EXPECT_EQ(mask[i], 255) << "no hollow to cut";
  }
}

TEST(CutTest, EmptyGridMakesNoPieces) {
  BoardScene scene;
  // Zero columns with a valid picture must end as an ordinary empty board, with the next free
  // order still at 0.
  Puzzle_Field* board = scene.Build(0, 3, 300, 300);
  EXPECT_EQ(scene.Count(), 0u);
  EXPECT_EQ(board->GetMaxSort(), 0);
}

// A piece template without a Puzzle_obj on its root: the cut stops at its
// first copy, says so, and leaves no copy behind.
TEST(CutTest, ATemplateWithoutAPieceStopsTheCutAndLeavesNoCopy) {
  BoardScene scene;
  // The root gets a renderer but no Puzzle_obj, so the check for the piece component is what has
  // to stop the cut.
  const PrefabRef bare = std::make_shared<const Prefab>(
      Prefab{"Bare", [](SceneObject& root) { root.AddComponent<SpriteRenderer>(); }});
  Puzzle_Field* board =
      Instantiate(BoardTemplate(BoxTabMask(), bare))->GetComponent<Puzzle_Field>();
  // Picture and grid are set before the first step, since the cut takes both from the board.
  board->Sp = PictureSprite(300, 200, 100);
  board->SizeField = {3, 2};
  scene.Step();
  scene.Step();
  EXPECT_TRUE(board->GetPuzzles().empty());
  EXPECT_TRUE(Log::Contains("has no Puzzle_obj or no sprite renderer on its root; the cut stops"));
  // Searching backwards from position 0 finds the text only at the very start of the name, so this
  // tests for the prefix that copies of this template carry.
  for (const auto& child : board->gameObject().children())
    EXPECT_NE(child->name().rfind("Bare", 0), 0u) << child->name();
}

}  // namespace
}  // namespace snapfit
