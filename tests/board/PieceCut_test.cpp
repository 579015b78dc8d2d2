// The cut as plain data, without a scene, an engine or a piece template: the
// same seed gives the same result, the tab and hollow bits agree with the
// sprites and the neighbours, and the atlas pixels wait for their writes,
// which come in parts. (The board's tests check the cut's arithmetic and
// pixels through the pieces it makes.)
#include "board/PieceCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "BoardTestScene.h"
#include "platform/core/Log.h"
#include "platform/gfx/PageBufferPool.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

using boardtest::BoxTabMask;
using boardtest::CellOf;
using boardtest::PictureSprite;
using boardtest::Pixel;
using boardtest::SourceOf;

const PieceCut::Room kRoom{800, 600, {0, 60, 800, 480}, 0, 0};

struct Board {
  const char* name;
  int columns, rows, width, height;
  bool turns;
};

const Board kBoards[] = {
    {"5x4 without turns", 5, 4, 300, 240, false},
    {"6x3 with turns", 6, 3, 600, 300, true},
    {"1x1", 1, 1, 120, 80, true},
    {"4x2 of 2-pixel cells", 4, 2, 8, 4, false},
};

void PrintTo(const Board& b, std::ostream* os) { *os << b.name; }

PieceCut::Result CutWithSeed(const Board& b, uint64_t seed,
                             CutStyle::Id style = CutStyle::Id::classic) {
  RandomGenerator random(seed);
  return PieceCut::Cut(*PictureSprite(b.width, b.height, 100), {float(b.columns), float(b.rows)},
                       *BoxTabMask(), CutStyle::Of(style), random, b.turns, kRoom);
}

// Everything a cut gives, its pixels written: numbers, then each sprite's
// rectangle, pivot and pixels.
std::vector<std::vector<uint8_t>> Fingerprint(PieceCut::Result& cut) {
  for (const auto& write : cut.pixelWrites) write();
  std::vector<std::vector<uint8_t>> out;
  auto bytesOf = [](const auto& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
  };
  out.push_back(bytesOf(cut.orders));
  out.push_back(bytesOf(cut.scatter));
  for (const PieceCut::Piece& p : cut.pieces) {
    for (const int n : {p.row, p.column, p.quarterTurns, p.order, p.tabs, p.hollows})
      out.push_back(bytesOf(n));
    out.push_back(bytesOf(p.position));
    for (const auto* s :
         {&p.Sp, &p.Alpha, &p.SpTopOut, &p.AlphaTopOut, &p.SpBottomOut, &p.AlphaBottomOut,
          &p.SpLeftOut, &p.AlphaLeftOut, &p.SpRightOut, &p.AlphaRightOut, &p.SpShade,
          &p.AlphaShade}) {
      if (!*s) {
        out.push_back({});
        continue;
      }
      out.push_back(bytesOf((*s)->rect()));
      out.push_back(bytesOf((*s)->pivot()));
      out.push_back(CellOf(*s)->GetPixels32());
    }
  }
  return out;
}

class PieceCutBoardTest : public ::testing::TestWithParam<Board> {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
};

// No hidden state between cuts (the shapes, the atlas pages): the seed alone
// decides the board, which the saved game relies on.
TEST_P(PieceCutBoardTest, TheSameSeedCutsTheSameBoardAndAnotherSeedAnother) {
  const Board& b = GetParam();
  PieceCut::Result first = CutWithSeed(b, 31);
  PieceCut::Result again = CutWithSeed(b, 31);
  ASSERT_EQ(first.pieces.size(), size_t(b.columns * b.rows));
  const auto fingerprint = Fingerprint(first);
  EXPECT_EQ(Fingerprint(again), fingerprint);
  if (b.columns * b.rows > 1) {
    PieceCut::Result other = CutWithSeed(b, 32);
    EXPECT_NE(Fingerprint(other), fingerprint);
  }
}

TEST_P(PieceCutBoardTest, TabAndHollowBitsAgreeWithTheSpritesAndTheNeighbours) {
  const Board& b = GetParam();
  for (const uint64_t seed : {1u, 2u, 3u}) {
    const PieceCut::Result cut = CutWithSeed(b, seed);
    ASSERT_EQ(cut.pieces.size(), size_t(b.columns * b.rows));
    auto at = [&](int r, int c) -> const PieceCut::Piece& {
      return cut.pieces[size_t(r * b.columns + c)];
    };
    for (int r = 0; r < b.rows; ++r)
      for (int c = 0; c < b.columns; ++c) {
        const PieceCut::Piece& p = at(r, c);
        const std::string where = "seed " + std::to_string(seed) + " piece " + std::to_string(r) +
                                  "_" + std::to_string(c);
        EXPECT_EQ(p.row, r) << where;
        EXPECT_EQ(p.column, c) << where;
        const int sprites =
            (p.SpTopOut ? PieceCut::kTop : 0) | (p.SpBottomOut ? PieceCut::kBottom : 0) |
            (p.SpLeftOut ? PieceCut::kLeft : 0) | (p.SpRightOut ? PieceCut::kRight : 0);
        EXPECT_EQ(p.tabs, sprites) << where;
        // Each inner side has a tab here or a hollow for the neighbour's tab;
        // an outer side has neither.
        const struct {
          int side, opposite;
          bool inner;
          int r, c;
        } sides[] = {{PieceCut::kTop, PieceCut::kBottom, r > 0, r - 1, c},
                     {PieceCut::kBottom, PieceCut::kTop, r + 1 < b.rows, r + 1, c},
                     {PieceCut::kLeft, PieceCut::kRight, c > 0, r, c - 1},
                     {PieceCut::kRight, PieceCut::kLeft, c + 1 < b.columns, r, c + 1}};
        for (const auto& s : sides) {
          if (!s.inner) {
            EXPECT_FALSE((p.tabs | p.hollows) & s.side) << where << " outer side " << s.side;
            continue;
          }
          EXPECT_NE(bool(p.tabs & s.side), bool(p.hollows & s.side)) << where << " " << s.side;
          EXPECT_EQ(bool(p.hollows & s.side), bool(at(s.r, s.c).tabs & s.opposite))
              << where << " " << s.side;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, PieceCutBoardTest, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<Board>& board) {
                           std::string n = board.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A cut larger than a 4096-pixel page keeps to such pages unless the
// renderer found the device draws larger textures: then its pieces share one
// page a layer (up to 8192 a side), since pieces on two pages alternate in
// the draw order and every change of page costs a draw call.
TEST(PieceCutTest, ACutBeyondOne4096PageTakesOneLargerPageWhereTheDeviceDrawsIt) {
  struct Case {
    int deviceMax;
    size_t pages;  // of the picture layer
    int largestSide;
  };
  const auto picture = PictureSprite(4096, 3072, 100);
  for (const Case c : {Case{4096, 2, 4096}, Case{8192, 1, 8192}, Case{16384, 1, 8192}}) {
    SCOPED_TRACE(c.deviceMax);
    Texture::SetMaxSide(c.deviceMax);
    RandomGenerator random(5);
    const PieceCut::Result cut =
        PieceCut::Cut(*picture, {40, 25}, *BoxTabMask(), CutStyle::Of(0), random, false, kRoom);
    std::vector<const Texture*> pages;
    for (const PieceCut::Piece& p : cut.pieces)
      for (const auto* s : {&p.Sp, &p.SpTopOut, &p.SpBottomOut, &p.SpLeftOut, &p.SpRightOut})
        if (*s && std::find(pages.begin(), pages.end(), (*s)->texture().get()) == pages.end())
          pages.push_back((*s)->texture().get());
    EXPECT_EQ(pages.size(), c.pages);
    for (const Texture* t : pages) {
      EXPECT_LE(t->width(), c.largestSide);
      EXPECT_LE(t->height(), c.largestSide);
    }
  }
  Texture::SetMaxSide(4096);
}

// The pages stay transparent until their writes run, and a large cut's
// writes come in parts that each leave work for the next, so that the page
// can spread them over frames; the last applies every page.
TEST(PieceCutTest, AtlasPixelsWaitForTheirWritesWhichComeInParts) {
  RandomGenerator random(5);
  const auto picture = PictureSprite(2048, 1536, 100);
  PieceCut::Result cut = PieceCut::Cut(*picture, {10, 8}, *BoxTabMask(), CutStyle::Of(0), random, false, kRoom);
  ASSERT_EQ(cut.pieces.size(), 80u);
  ASSERT_GE(cut.pixelWrites.size(), 3u) << "a 2048 x 1536 board is written in parts";
  std::vector<std::shared_ptr<Texture>> pages;
  for (const PieceCut::Piece& p : cut.pieces)
    for (const auto* s : {&p.Sp, &p.Alpha})
      if (std::find(pages.begin(), pages.end(), (*s)->texture()) == pages.end())
        pages.push_back((*s)->texture());
  auto applied = [&] {
    int n = 0;
    for (const auto& page : pages) n += page->version() > 0 ? 1 : 0;
    return n;
  };
  // Pieces whose body holds its picture block (its lower-left pixel is not
  // transparent black).
  auto bodiesWritten = [&] {
    int n = 0;
    for (const PieceCut::Piece& p : cut.pieces) {
      const Rect r = p.Sp->rect();
      const std::vector<uint8_t> px = p.Sp->texture()->GetPixels32(int(r.x), int(r.y), 1, 1);
      n += px[3] != 0 ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(bodiesWritten(), 0);
  EXPECT_EQ(applied(), 0);
  cut.pixelWrites.front()();
  EXPECT_GT(bodiesWritten(), 0);
  EXPECT_LT(bodiesWritten(), 80) << "the first part leaves work for the next";
  EXPECT_EQ(applied(), 0);
  for (size_t i = 1; i < cut.pixelWrites.size(); ++i) cut.pixelWrites[i]();
  EXPECT_EQ(bodiesWritten(), 80);
  EXPECT_EQ(applied(), int(pages.size()));
  const PieceCut::Piece& last = cut.pieces.back();  // row 7, column 9: picture pixel (1843, 0)
  EXPECT_EQ(SourceOf(*CellOf(last.Sp), 0, 0), (Pixel{1843, 0}));
}

// The shades: one per shape of tabs and hollows, shared by every piece of
// it, so that at any count they take a small share of the atlas pages; each
// is dark under its body, clear at its own edges, and falls off softly
// outside the outline.
TEST(PieceCutTest, PiecesOfOneShapeShareOneSoftShadeThatCostsLittleAtlas) {
  Log::SetQuiet(true);
  struct Case {
    int columns, rows, width, height;
  };
  // A style of many knob shapes shades each piece by its tabs and hollows
  // alone, as the classic cut does: the shades stay as few.
  for (const CutStyle::Id style : {CutStyle::Id::classic, CutStyle::Id::irregular})
  for (const Case& c : {Case{6, 4, 2048, 1536}, Case{10, 8, 2048, 1536}, Case{37, 27, 2048, 1536},
                        Case{115, 87, 2048, 1536}}) {
    SCOPED_TRACE(std::string(CutStyle::Of(style).name()) + " " + std::to_string(c.columns) + "x" +
                 std::to_string(c.rows));
    RandomGenerator random(11);
    PieceCut::Result cut =
        PieceCut::Cut(*PictureSprite(c.width, c.height, 100), {float(c.columns), float(c.rows)},
                      *BoxTabMask(), CutStyle::Of(style), random, false, kRoom);
    for (const auto& write : cut.pixelWrites) write();
    std::map<int, const Sprite*> byShape;
    std::map<const Texture*, size_t> pages;
    for (const PieceCut::Piece& p : cut.pieces) {
      ASSERT_NE(p.SpShade, nullptr);
      ASSERT_NE(p.AlphaShade, nullptr);
      EXPECT_EQ(p.AlphaShade->texture(), p.Alpha->texture()) << "the pieces' own mask page";
      const auto [at, fresh] = byShape.emplace(p.tabs | p.hollows << 4, p.AlphaShade.get());
      EXPECT_EQ(at->second, p.AlphaShade.get()) << "one shade per shape";
      for (const Texture* t : {p.Sp->texture().get(), p.Alpha->texture().get()})
        pages[t] = size_t(t->width()) * size_t(t->height()) * 4;
    }
    EXPECT_LE(byShape.size(), 81u);
    size_t pageBytes = 0, shadeBytes = 0;
    for (const auto& [t, bytes] : pages) pageBytes += bytes;
    for (const auto& [shape, s] : byShape)
      shadeBytes += size_t(s->rect().width) * size_t(s->rect().height) * 4 * 2;  // both layers
    EXPECT_LT(double(shadeBytes), 0.1 * double(pageBytes)) << shadeBytes << " of " << pageBytes;

    // A corner piece's shade, straight left and bottom: its mask across the
    // middle row from its left edge to the body's middle (the classic cut's;
    // another style's draws give that piece other hollows near the row).
    if (style != CutStyle::Id::classic) continue;
    const PieceCut::Piece& corner = cut.pieces[size_t((c.rows - 1) * c.columns)];
    const auto cell = CellOf(corner.AlphaShade);
    const Sprite& shade = *corner.AlphaShade;
    const int row = int(shade.pivot().y * shade.rect().height);
    const int middle = int(shade.pivot().x * shade.rect().width);
    std::vector<int> alphas;
    for (int x = 0; x <= middle; ++x) alphas.push_back(boardtest::AlphaAt(*cell, x, row));
    EXPECT_EQ(alphas.front(), 0) << "clear at its edge";
    EXPECT_EQ(alphas.back(), 255) << "dark under the body";
    int steps = 0;
    for (size_t i = 1; i < alphas.size(); ++i) {
      EXPECT_GE(alphas[i], alphas[i - 1]) << "rising towards the body";
      steps += alphas[i] > alphas[i - 1];
    }
    EXPECT_GE(steps, 4) << "a soft fall, not a step";
  }
  Log::SetQuiet(false);
}

TEST(PieceCutTest, APictureOrMaskWithoutATextureCutsNothing) {
  Log::SetQuiet(true);
  Log::Clear();
  const auto blank = Sprite::Create(nullptr, Rect{0, 0, 100, 100}, {0.5f, 0.5f});
  RandomGenerator random(1);
  EXPECT_TRUE(PieceCut::Cut(*blank, {3, 3}, *BoxTabMask(), CutStyle::Of(0), random, false, kRoom).pieces.empty());
  EXPECT_TRUE(PieceCut::Cut(*PictureSprite(300, 300, 100), {3, 3}, *blank, CutStyle::Of(0), random, false, kRoom)
                  .pieces.empty());
  EXPECT_TRUE(Log::Contains("PieceCut - no picture or tab mask texture"));
  Log::SetQuiet(false);
}

// ---- Cut styles ----------------------------------------------------------------

// Every style on a board of several rows and columns: what it must keep
// (the same seed, the same board) and what makes it that style.
struct StyleCase {
  const char* name;
  CutStyle::Id style;
  bool tabs;           // inner sides have a tab or a hollow
  int leastTabShapes;  // distinct right-tab masks a 7 x 6 board shows at least
};

const StyleCase kStyles[] = {
    {"Classic", CutStyle::Id::classic, true, 1},
    {"Irregular", CutStyle::Id::irregular, true, 4},
    {"Squares", CutStyle::Id::squares, false, 0},
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class PieceCutStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PieceCutStyleTest, TheSameSeedAndStyleCutTheSameBoardAndTheStyleShowsInTheShapes) {
  const StyleCase& c = GetParam();
  const Board b{"7x6", 7, 6, 700, 600, true};
  PieceCut::Result first = CutWithSeed(b, 77, c.style);
  PieceCut::Result again = CutWithSeed(b, 77, c.style);
  ASSERT_EQ(first.pieces.size(), 42u);
  const auto fingerprint = Fingerprint(first);
  EXPECT_EQ(Fingerprint(again), fingerprint);
  // Another style from the same seed is another board.
  for (const StyleCase& other : kStyles)
    if (other.style != c.style) {
      PieceCut::Result cut = CutWithSeed(b, 77, other.style);
      EXPECT_NE(Fingerprint(cut), fingerprint) << other.name;
    }
  std::vector<std::vector<uint8_t>> rightTabs;
  for (const PieceCut::Piece& p : first.pieces) {
    const bool innerRight = p.column + 1 < b.columns, innerBottom = p.row + 1 < b.rows;
    EXPECT_EQ(bool((p.tabs | p.hollows) & PieceCut::kRight), c.tabs && innerRight);
    EXPECT_EQ(bool((p.tabs | p.hollows) & PieceCut::kBottom), c.tabs && innerBottom);
    if (!c.tabs) {
      // A plain rectangle: its body mask is opaque all over.
      const std::vector<uint8_t> body = CellOf(p.Alpha)->GetPixels32();
      for (size_t i = 3; i < body.size(); i += 4) ASSERT_EQ(body[i], 255) << "pixel " << i / 4;
    }
    if (p.AlphaRightOut) {
      std::vector<uint8_t> mask = CellOf(p.AlphaRightOut)->GetPixels32();
      if (std::find(rightTabs.begin(), rightTabs.end(), mask) == rightTabs.end())
        rightTabs.push_back(std::move(mask));
    }
  }
  EXPECT_GE(int(rightTabs.size()), c.leastTabShapes);
  if (c.style == CutStyle::Id::classic) {
    EXPECT_EQ(rightTabs.size(), 1u);
  }
}

// Shapes made ahead for a style are the ones its cut takes: the same bytes
// as a cut that makes its own.
TEST_P(PieceCutStyleTest, ShapesMadeAheadCutTheSameBoard) {
  const StyleCase& c = GetParam();
  const Board b{"5x4", 5, 4, 500, 400, false};
  PieceCut::Result own = CutWithSeed(b, 9, c.style);
  const auto picture = PictureSprite(b.width, b.height, 100);
  PieceCut::PrepareCut(*picture, {5, 4}, *BoxTabMask(), CutStyle::Of(c.style));
  PieceCut::Result ahead = CutWithSeed(b, 9, c.style);
  EXPECT_EQ(Fingerprint(ahead), Fingerprint(own));
}

// The bytes of every atlas page a cut's pieces read, gaps and pads
// included, its pixels written, in the order the pieces first name them.
std::vector<std::vector<uint8_t>> PageBytes(PieceCut::Result& cut) {
  for (const auto& write : cut.pixelWrites) write();
  cut.pixelWrites.clear();
  std::vector<const Texture*> pages;
  for (const PieceCut::Piece& p : cut.pieces)
    for (const auto* s : {&p.Sp, &p.Alpha, &p.SpTopOut, &p.AlphaTopOut, &p.SpRightOut,
                          &p.AlphaRightOut, &p.SpShade, &p.AlphaShade})
      if (*s && std::find(pages.begin(), pages.end(), (*s)->texture().get()) == pages.end())
        pages.push_back((*s)->texture().get());
  std::vector<std::vector<uint8_t>> out;
  for (const Texture* t : pages)
    out.emplace_back(t->appliedData(), t->appliedData() + size_t(t->width()) * t->height() * 4);
  return out;
}

// The next game's cut writes into the last one's kept atlas memory (full of
// its pixels) and gives the same pages, byte for byte, as a cut into fresh
// memory; a game's pages come back to the pool when it ends.
TEST_P(PieceCutStyleTest, TheNextGameCutsIntoTheLastOnesPagesWithTheSameBytes) {
  const StyleCase& c = GetParam();
  const Board b{"6x5", 6, 5, 600, 500, true};
  PageBufferPool& pool = PageBufferPool::Shared();
  pool.Clear();
  PieceCut::Result freshCut = CutWithSeed(b, 12, c.style);
  const auto fresh = PageBytes(freshCut);
  ASSERT_FALSE(fresh.empty());
  size_t pageBytes = 0;
  for (const auto& page : fresh) pageBytes += page.size();
  EXPECT_EQ(pool.bound(), pageBytes) << "the bound is the game's page bytes";
  {
    PieceCut::Result last = CutWithSeed(b, 77, c.style);  // other pixels in the pages
    PageBytes(last);
  }
  EXPECT_GT(pool.keptBytes(), 0u) << "the ended game's pages are kept";
  EXPECT_LE(pool.keptBytes(), pool.bound());
  const uint64_t reused = pool.reused();
  PieceCut::Result next = CutWithSeed(b, 12, c.style);
  EXPECT_GT(pool.reused(), reused) << "the next cut took kept buffers";
  EXPECT_EQ(PageBytes(next), fresh);
  freshCut = {};
  next = {};
  pool.Clear();
  EXPECT_EQ(pool.keptBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Styles, PieceCutStyleTest, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<StyleCase>& c) { return c.param.name; });

// The cut of a later game writes into memory full of an earlier game's
// bytes and takes the shapes, body masks and shades the cut before kept:
// it clears only between the cells and copies the cells row by row across
// each shelf. Its pages must be byte for byte those of a cut with nothing
// kept into zeroed memory, and those must be what the cells say: every
// pixel outside the cells and their borders transparent black, each border
// pixel a copy of the cell's nearest edge pixel.
struct KeptCutCase {
  const char* name;
  int columns, rows, width, height;
  bool turns;
  CutStyle::Id style;
};

const KeptCutCase kKeptCuts[] = {
    {"Classic6x5Turned", 6, 5, 600, 500, true, CutStyle::Id::classic},
    {"Classic10x8", 10, 8, 640, 480, false, CutStyle::Id::classic},
    {"Classic17x3Narrow", 17, 3, 850, 300, false, CutStyle::Id::classic},
    {"Irregular7x6Turned", 7, 6, 700, 600, true, CutStyle::Id::irregular},
    {"Irregular12x9", 12, 9, 600, 450, false, CutStyle::Id::irregular},
    {"Squares8x5", 8, 5, 400, 250, true, CutStyle::Id::squares},
    {"Classic4x3LargeCells", 4, 3, 1200, 900, false, CutStyle::Id::classic},
};

void PrintTo(const KeptCutCase& c, std::ostream* os) { *os << c.name; }

class PieceCutKeptTest : public ::testing::TestWithParam<KeptCutCase> {};

TEST_P(PieceCutKeptTest, ALaterCutGivesTheSameBytesAsOneIntoZeroedMemory) {
  const KeptCutCase& c = GetParam();
  const Board b{c.name, c.columns, c.rows, c.width, c.height, c.turns};
  PageBufferPool& pool = PageBufferPool::Shared();
  PieceCut::ReleaseKept();
  PieceCut::Result freshCut = CutWithSeed(b, 31, c.style);
  const auto fresh = PageBytes(freshCut);
  ASSERT_FALSE(fresh.empty());

  // The straightforward reading of the pages, pixel by pixel.
  {
    std::vector<const Texture*> pages;
    std::vector<std::vector<bool>> inCell;
    auto mark = [&](const std::shared_ptr<Sprite>& s) {
      if (!s) return;
      const Texture* t = s->texture().get();
      auto at = std::find(pages.begin(), pages.end(), t);
      if (at == pages.end()) {
        pages.push_back(t);
        inCell.emplace_back(size_t(t->width()) * size_t(t->height()), false);
        at = pages.end() - 1;
      }
      std::vector<bool>& cells = inCell[size_t(at - pages.begin())];
      const Rect r = s->rect();
      const int x0 = int(r.x), y0 = int(r.y), w = int(r.width), h = int(r.height);
      const uint8_t* px = t->appliedData();
      auto pixel = [&](int x, int y) {
        return std::vector<uint8_t>(px + (size_t(y) * size_t(t->width()) + size_t(x)) * 4,
                                    px + (size_t(y) * size_t(t->width()) + size_t(x)) * 4 + 4);
      };
      for (int y = y0 - 1; y <= y0 + h; ++y)
        for (int x = x0 - 1; x <= x0 + w; ++x) {
          cells[size_t(y) * size_t(t->width()) + size_t(x)] = true;
          const int ex = std::clamp(x, x0, x0 + w - 1), ey = std::clamp(y, y0, y0 + h - 1);
          if (ex != x || ey != y) {
            ASSERT_EQ(pixel(x, y), pixel(ex, ey)) << "border pixel (" << x << ", " << y << ") of "
                                                  << t->name;
          }
        }
    };
    for (const PieceCut::Piece& p : freshCut.pieces)
      for (const auto* s : {&p.Sp, &p.Alpha, &p.SpTopOut, &p.AlphaTopOut, &p.SpBottomOut,
                            &p.AlphaBottomOut, &p.SpLeftOut, &p.AlphaLeftOut, &p.SpRightOut,
                            &p.AlphaRightOut, &p.SpShade, &p.AlphaShade})
        if (*s && (*s)->rect().width > 0 && (*s)->texture()->width() > int((*s)->rect().width))
          mark(*s);
    for (size_t k = 0; k < pages.size(); ++k) {
      const uint8_t* px = pages[k]->appliedData();
      for (size_t i = 0; i < inCell[k].size(); ++i)
        if (!inCell[k][i]) {
          ASSERT_EQ(px[i * 4] | px[i * 4 + 1] | px[i * 4 + 2] | px[i * 4 + 3], 0)
              << "pixel " << i << " between the cells of " << pages[k]->name;
        }
    }
  }
  size_t pageBytes = 0;
  for (const auto& page : fresh) pageBytes += page.size();
  freshCut = {};

  // Another grid's cut before (its shapes and masks kept), then memory full
  // of other bytes in the pool: each page takes a buffer of exactly its size.
  {
    const Board other{"other", c.columns + 1, c.rows, c.width, c.height, false};
    PieceCut::Result last = CutWithSeed(other, 5, c.style);
    PageBytes(last);
  }
  pool.Clear();
  pool.StartGame(pageBytes);
  for (const auto& page : fresh) pool.Keep(std::vector<uint8_t>(page.size(), 0xC5));
  const uint64_t reused = pool.reused();
  PieceCut::Result poisoned = CutWithSeed(b, 31, c.style);
  EXPECT_EQ(pool.reused(), reused + fresh.size()) << "every page took a buffer full of 0xC5";
  EXPECT_EQ(PageBytes(poisoned), fresh) << "into memory full of other bytes";
  poisoned = {};

  // And once more: this cut's own shapes, masks and pages kept.
  PieceCut::Result again = CutWithSeed(b, 31, c.style);
  EXPECT_EQ(PageBytes(again), fresh) << "with this grid's shapes and masks kept";
  again = {};
  PieceCut::ReleaseKept();
  EXPECT_EQ(pool.keptBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cuts, PieceCutKeptTest, ::testing::ValuesIn(kKeptCuts),
                         [](const ::testing::TestParamInfo<KeptCutCase>& c) { return c.param.name; });

}  // namespace
}  // namespace snapfit
