#pragma once
// PieceCut: the cut of a picture into a grid of interlocking pieces, as plain
// data and no scene objects: per piece its place in the grid, its scattered
// position, its turn, its draw order, its tabs and hollows and its sprites.
// The sprites are cells of a few shared atlas pages (the pictures in one
// layer, each mask at the same place in the other), whose pixels are written
// afterwards by the writes the result carries, so that in the browser no
// single frame holds them all. The board makes its pieces from the result.
//
// Every random draw comes from the generator given, per piece in the order
// d1, d2, slot, x, y (the shift in the slot), k (only with turns), draw
// order, then the style's shapes of the bottom and right sides (only for a
// style of several shapes): the same seed and style cut the same board,
// which the saved game and puzzle codes rely on. The style (CutStyle) gives
// the tab shapes; the cut lays them out.
#include <functional>
#include <memory>
#include <vector>

#include "board/CutStyle.h"
#include "board/ScatterLayout.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class PieceCut final {
 public:
  // The screen the pieces are scattered for (ScatterLayout).
  using Room = ScatterLayout::Room;

  // Sides of a piece, as bits of `tabs` and `hollows`.
  static constexpr int kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;

  struct Piece {
    int row = 0, column = 0;  // row 0 is the top
    // The local position on the board: in a slot of its own, shifted a little.
    Vec2 position{0, 0};
    // Quarter turns clockwise (the piece is turned by -90 degrees each); 0
    // without turns.
    int quarterTurns = 0;
    // The draw order, from the orders 0..n-1 each piece takes one of.
    int order = -1;
    // The sides with a tab out, and those with a hollow (a neighbour's tab in).
    int tabs = 0, hollows = 0;
    // Body picture and mask, and each tab's picture and mask (none where the
    // side has no tab); named as the piece names them.
    std::shared_ptr<Sprite> Sp, Alpha, SpTopOut, AlphaTopOut, SpBottomOut, AlphaBottomOut,
        SpLeftOut, AlphaLeftOut, SpRightOut, AlphaRightOut;
    // The piece's shade (PieceShade) and its mask, shared by the pieces of
    // its shape: a soft shadow of its outline, centred on the body.
    std::shared_ptr<Sprite> SpShade, AlphaShade;
  };

  struct Result {
    std::vector<Piece> pieces;  // row by row from the top: row r, column c is r * columns + c
    int orders = 0;             // columns x rows
    Vec2 scatter{0, 0};         // half the size of the box the centres lie in
    Vec2 area{0, 0};            // half the size of the area the start view shows
    // The atlas pages' pixels, to run in this order before the pieces are
    // first drawn: each a part of a few milliseconds of writes, the last
    // one writing what is left and applying the pages. Until then the
    // sprites' pixels are transparent black.
    std::vector<std::function<void()>> pixelWrites;
  };

  // Cuts `picture` into `grid` (x columns, y rows, truncated to whole
  // numbers) in the style `style`, whose tab shapes come from the tab mask
  // `mask` (one tab pointing right, base on the left edge), drawing from
  // `random`; `turns`: pieces get random quarter turns. A picture or mask
  // without a texture cuts nothing (logged).
  static Result Cut(const Sprite& picture, Vec2 grid, const Sprite& mask, const CutStyle& style,
                    RandomGenerator& random, bool turns, const Room& room);

  // Makes the tab shapes of the cut of `picture` into `grid` in `style`
  // with the tab mask `mask` ahead of time (a scene load's step, before the
  // board exists): the next cut with those shapes and cell size takes them
  // instead of making them itself, the same bytes either way; any other cut
  // makes its own. Main thread.
  static void PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask,
                         const CutStyle& style);
  // The same in parts, for a load that spreads it over frames: each call of
  // the function returned makes the next part (a few milliseconds) and gives
  // the share done, from 0 to 1; at 1 the shapes wait for their cut.
  static std::function<float()> PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                  const Sprite& mask, const CutStyle& style);

  // What cuts keep for the next one goes: the last cut's tab shapes, body
  // masks and shades (a few megabytes at most), the shapes and pages made
  // ahead, and the pages of ended games kept now (PageBufferPool::Clear).
  // A cut after it makes everything afresh, as a first game does. Main thread.
  static void ReleaseKept();

  PieceCut() = delete;
};

}  // namespace snapfit
