#include "board/PieceCut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/CutStyle.h"
#include "board/PieceShade.h"
#include "board/RemainingOrders.h"
#include "board/TextureOps.h"
#include "platform/core/Log.h"
#include "platform/gfx/AtlasPages.h"
#include "platform/gfx/PageBufferPool.h"
#include "platform/gfx/Texture.h"

// The cut's cell, tab and scatter arithmetic is single precision as written:
// keep every product and sum a separately rounded operation.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace snapfit {

namespace {

// Copies a w x h block of RGBA8 rows into a dstWidth-wide RGBA8 buffer with
// its lower-left pixel at (x, y): the byte form of TextureOps::AddMask's block write.
void Blit(std::vector<uint8_t>& dst, int dstWidth, int x, int y, const std::vector<uint8_t>& src,
          int w, int h) {
  if (w <= 0 || h <= 0) return;  // a cell under 3 pixels has empty tab blocks
  const size_t rowBytes = size_t(w) * 4;
  for (int row = 0; row < h; ++row) {
    std::memcpy(dst.data() + (size_t(y + row) * size_t(dstWidth) + size_t(x)) * 4,
                src.data() + size_t(row) * rowBytes, rowBytes);
  }
}

// The bytes of TextureOps::GetBlackTextrure2D(w, h, false): opaque black.
std::vector<uint8_t> OpaqueBlack(int w, int h) {
  std::vector<uint8_t> row(size_t(w) * 4, 0);
  for (size_t i = 3; i < row.size(); i += 4) row[i] = 255;
  std::vector<uint8_t> out;
  out.reserve(row.size() * size_t(h));
  for (int y = 0; y < h; ++y) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// The w x h block of `t` at (x, y), as GetPixels32 gives it, read straight
// from the CPU pixels without first clearing the copy.
std::vector<uint8_t> Block(const Texture& t, int x, int y, int w, int h) {
  const uint8_t* base = t.data();
  if (!base || x < 0 || y < 0 || w < 0 || h < 0 || x + w > t.width() || y + h > t.height())
    return t.GetPixels32(x, y, w, h);  // logs what is wrong and gives zeros
  std::vector<uint8_t> out;
  out.reserve(size_t(w) * size_t(h) * 4);
  for (int row = 0; row < h; ++row) {
    const uint8_t* p = base + (size_t(y + row) * size_t(t.width()) + size_t(x)) * 4;
    out.insert(out.end(), p, p + size_t(w) * 4);
  }
  return out;
}

// TextureOps::RotateTexture on the mask's bytes: the same mapping (pixel y * w + x, or
// L - 1 minus it when clockwise, lands at x * h + (h - 1 - y)) moving whole
// 4-byte pixels, in tiles so that the strided side stays in the cache. The
// turn is a plain permutation, so the bytes equal those of RotateTexture's
// colours written to a texture.
std::vector<uint8_t> RotatePixels32(const std::vector<uint8_t>& original, int w, int h,
                                    bool clockwise) {
  const size_t L = original.size() / 4;
  std::vector<uint8_t> result(L * 4, 0);
  if (w <= 0 || h <= 0 || L < size_t(w) * size_t(h)) return result;
  constexpr int kTile = 32;
  for (int ty = 0; ty < h; ty += kTile) {
    for (int tx = 0; tx < w; tx += kTile) {
      for (int y = ty; y < std::min(ty + kTile, h); ++y) {
        for (int x = tx; x < std::min(tx + kTile, w); ++x) {
          const size_t index = size_t(y) * size_t(w) + size_t(x);
          const size_t source = clockwise ? L - 1 - index : index;
          std::memcpy(&result[(size_t(x) * size_t(h) + size_t(h - 1 - y)) * 4],
                      &original[source * 4], 4);
        }
      }
    }
  }
  return result;
}

// The cell and tab sizes in pixels of the cut of `picture` into `grid`.
struct CellPixels {
  int cw = 0, ch = 0, tw = 0, th = 0;
};
CellPixels CellPixelsOf(const Sprite& picture, Vec2 grid) {
  const int nx = int(grid.x);  // trunc
  const int ny = int(grid.y);
  const Rect rect = picture.rect();
  const int W = int(rect.width), H = int(rect.height);
  CellPixels p;
  p.cw = nx >= 1 ? int(float(W) / float(nx)) : 0;
  p.ch = ny >= 1 ? int(float(H) / float(ny)) : 0;
  p.tw = int(float(p.cw) / 3.0f);
  p.th = int(float(p.ch) / 3.0f);
  return p;
}

// The atlas of a cut: cells keep a border of kAtlasPad pixels; a page is about
// square, at most 4096 a side (what every GLES2 device holds) or, where the
// device draws larger textures, up to 8192: a board's pieces lie in the draw
// order without regard to their pages, so pieces on two pages alternate and
// each change of page is a draw call (75,000 for 51,300 pieces on two
// pages); one page a layer keeps such a board in a few.
constexpr int kAtlasPad = 1;
int MaxAtlasPage() { return std::clamp(Texture::MaxSide(), 4096, 8192); }

// The most shades a nx x ny cut can need: one per set of tabs and hollows
// (each side a tab, a hollow or straight), at most one a piece.
int MostShades(int nx, int ny) { return std::min(std::max(nx, 0) * std::max(ny, 0), 81); }

// The padded area of every cell of a nx x ny cut: each piece's body, one
// tab on each side two pieces share, and the shades at most.
double AtlasArea(const CellPixels& p, int nx, int ny) {
  auto padded = [](int w, int h) {
    return w > 0 && h > 0 ? double(w + 2 * kAtlasPad) * double(h + 2 * kAtlasPad) : 0.0;
  };
  const PieceShade shade(p.cw, p.ch, p.tw, p.th);
  return double(nx) * ny * padded(p.cw, p.ch) +
         double(nx) * std::max(ny - 1, 0) * padded(p.cw, p.th) +
         double(std::max(nx - 1, 0)) * ny * padded(p.tw, p.ch) +
         MostShades(nx, ny) * padded(shade.width(), shade.height());
}

int AtlasPageWidth(const CellPixels& p, int nx, int ny) {
  return std::clamp(int(std::ceil(std::sqrt(AtlasArea(p, nx, ny) * 1.02))) + 2 * kAtlasPad,
                    std::max(p.cw, 1) + 2 * kAtlasPad,
                    std::max(MaxAtlasPage(), p.cw + 2 * kAtlasPad));
}

// About the bytes of each page of one layer of that atlas: its shelves, a
// row of cells of one height each, filled as far as the page is wide, plus
// one half-empty shelf of each height. A guess for memory made ahead: the
// cut itself lays the cells out.
std::vector<size_t> AtlasPageBytes(const CellPixels& p, int nx, int ny) {
  const int width = AtlasPageWidth(p, nx, ny);
  const int pad2 = 2 * kAtlasPad;
  // Shelf heights and the padded widths of their cells: bodies and side tabs
  // share the cell height, top and bottom tabs have theirs.
  std::map<int, double> widths;
  if (p.cw > 0 && p.ch > 0) widths[p.ch + pad2] += double(nx) * ny * (p.cw + pad2);
  if (p.tw > 0 && p.ch > 0) widths[p.ch + pad2] += double(std::max(nx - 1, 0)) * ny * (p.tw + pad2);
  if (p.cw > 0 && p.th > 0) widths[p.th + pad2] += double(nx) * std::max(ny - 1, 0) * (p.cw + pad2);
  const PieceShade shade(p.cw, p.ch, p.tw, p.th);
  if (shade.width() > 0 && shade.height() > 0)
    widths[shade.height() + pad2] += double(MostShades(nx, ny)) * (shade.width() + pad2);
  double rows = 0;
  for (const auto& [height, total] : widths) rows += (std::ceil(total / width) + 1) * height;
  std::vector<size_t> pages;
  const int maxPage = MaxAtlasPage();
  for (; rows > 0; rows -= maxPage)
    pages.push_back(size_t(width) * size_t(std::min(rows, double(maxPage))) * 4);
  return pages;
}

// The tab shapes of a cut, which hang on the tab mask and the cell size
// only, not on the cut's seed: the oriented tab blocks and the hollow blocks
// (tw x th each) and the four tab masks of a cell, as bytes.
struct CutShapes {
  // What they were made from.
  std::weak_ptr<Texture> mask;
  Rect maskRect;
  int cw = 0, ch = 0, tw = 0, th = 0;
  std::vector<uint8_t> up, down, left, right, hollowDown, hollowUp, hollowRight, hollowLeft;
  std::vector<uint8_t> topMask, bottomMask, leftMask, rightMask;

  bool MadeFor(const Sprite& Mask, const CellPixels& p) const {
    const Rect r = Mask.rect();
    return mask.lock() == Mask.texture() && maskRect.x == r.x && maskRect.y == r.y &&
           maskRect.width == r.width && maskRect.height == r.height && cw == p.cw && ch == p.ch &&
           tw == p.tw && th == p.th;
  }
};

// Makes the shapes of one cut in parts of a few milliseconds each, so that
// a scene load can spread them over frames; all parts in a row are the whole.
class ShapeMaker final {
 public:
  static constexpr int kParts = 6;

  ShapeMaker(std::shared_ptr<Texture> mask, Rect maskRect, const CellPixels& cell)
      : mask_(std::move(mask)), maskRect_(maskRect), cell_(cell) {}

  // Makes the next part; true once the shapes are whole.
  bool Next() {
    switch (part_++) {
      case 0:
        // The four oriented tab masks, then the four hollow masks (alpha
        // inverted), made once for the whole board.
        maskPixels_ = mask_->GetPixels32();
        up_ = Oriented(RotatePixels32(maskPixels_, mask_->width(), mask_->height(), false));
        break;
      case 1:
        down_ = Oriented(RotatePixels32(maskPixels_, mask_->width(), mask_->height(), true));
        break;
      case 2: {
        const int mw = mask_->width(), mh = mask_->height();
        left_ = Oriented(RotatePixels32(RotatePixels32(maskPixels_, mw, mh, true), mw, mh, true));
        break;
      }
      case 3:
        right_ = Oriented(maskPixels_);
        break;
      case 4:
        MakeHollows();
        break;
      case 5:
        MakeTabMasks();
        break;
      default:
        break;
    }
    return part_ >= kParts;
  }
  int partsDone() const { return std::min(part_, kParts); }
  std::shared_ptr<const CutShapes> shapes() const { return shapes_; }

 private:
  std::shared_ptr<Texture> Oriented(const std::vector<uint8_t>& pixels) const {
    auto turned = Texture::Create(int(maskRect_.width), int(maskRect_.height));
    turned->SetPixels32(pixels);
    turned->Apply();
    auto sized = TextureOps::ResizeTexture(turned, float(cell_.tw), float(cell_.th));
    turned->Destroy();
    return sized;
  }

  void MakeHollows() {
    const int tw = cell_.tw, th = cell_.th;
    // A hollow is the tab's shape less a one-pixel rim: the body keeps that
    // rim, under the neighbour's knob, which shows the same picture pixels
    // there. Drawn at a place where a renderer's sampling of the two pieces
    // rounds to neighbouring texels, knob and body then still overlap instead
    // of leaving a pinhole of background between them. Beyond the block's
    // side on the cell's edge (`mouth`: 0 left, 1 right, 2 bottom, 3 top) the
    // tab counts as present, so the hollow stays open at its mouth; beyond
    // the other sides it counts as absent, so the rim closes round the tip.
    auto hollow = [&](const std::shared_ptr<Texture>& tab, int mouth) {
      const std::vector<Color> tabPixels = tab->GetPixels();
      std::vector<Color> pixels = tabPixels;
      auto inTab = [&](int x, int y) {
        if (x < 0) return mouth == 0;
        if (x >= tw) return mouth == 1;
        if (y < 0) return mouth == 2;
        if (y >= th) return mouth == 3;
        return tabPixels[size_t(y) * size_t(tw) + size_t(x)].a >= 0.5f;
      };
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
          bool core = true;
          for (int dy = -1; dy <= 1 && core; ++dy)
            for (int dx = -1; dx <= 1 && core; ++dx) core = inTab(x + dx, y + dy);
          pixels[size_t(y) * size_t(tw) + size_t(x)].a = core ? 0.0f : 1.0f;
        }
      auto t = Texture::Create(tw, th);
      t->SetPixels(pixels);
      t->Apply();
      return t;
    };
    // Each hollow lies against the body's edge its neighbour's tab comes from.
    const auto hollowDown = hollow(down_, 3);    // at the body's top
    const auto hollowUp = hollow(up_, 2);        // at its bottom
    const auto hollowRight = hollow(right_, 0);  // at its left
    const auto hollowLeft = hollow(left_, 1);    // at its right

    // Every per-piece copy of the cut is a plain byte copy of these blocks
    // (none when a grid side below 1 leaves the blocks empty).
    auto bytes = [](const std::shared_ptr<Texture>& t) {
      return t->width() > 0 && t->height() > 0 ? t->GetPixels32() : std::vector<uint8_t>();
    };
    shapes_ = std::make_shared<CutShapes>();
    shapes_->mask = mask_;
    shapes_->maskRect = maskRect_;
    shapes_->cw = cell_.cw;
    shapes_->ch = cell_.ch;
    shapes_->tw = tw;
    shapes_->th = th;
    shapes_->up = bytes(up_);
    shapes_->down = bytes(down_);
    shapes_->left = bytes(left_);
    shapes_->right = bytes(right_);
    shapes_->hollowDown = bytes(hollowDown);
    shapes_->hollowUp = bytes(hollowUp);
    shapes_->hollowRight = bytes(hollowRight);
    shapes_->hollowLeft = bytes(hollowLeft);
    for (const auto& t : {up_, down_, left_, right_, hollowDown, hollowUp, hollowRight, hollowLeft})
      t->Destroy();
    up_ = down_ = left_ = right_ = nullptr;
    maskPixels_ = {};
  }

  void MakeTabMasks() {
    const int cw = cell_.cw, ch = cell_.ch, tw = cell_.tw, th = cell_.th;
    const int ox = (cw - tw) / 2;
    const int oy = (ch - th) / 2;
    // A tab mask: transparent, with the oriented tab block at (x, y).
    auto tabMask = [&](int w, int h, const std::vector<uint8_t>& tab, int x, int y) {
      std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
      Blit(pixels, w, x, y, tab, tw, th);
      return pixels;
    };
    shapes_->topMask = tabMask(cw, th, shapes_->up, ox, 0);
    shapes_->bottomMask = tabMask(cw, th, shapes_->down, ox, 0);
    shapes_->leftMask = tabMask(tw, ch, shapes_->left, 0, oy);
    shapes_->rightMask = tabMask(tw, ch, shapes_->right, 0, oy);
  }

  std::shared_ptr<Texture> mask_;
  Rect maskRect_;
  CellPixels cell_;
  int part_ = 0;
  std::vector<uint8_t> maskPixels_;
  std::shared_ptr<Texture> up_, down_, left_, right_;
  std::shared_ptr<CutShapes> shapes_;
};

std::shared_ptr<const CutShapes> MakeCutShapes(const Sprite& Mask, const CellPixels& cell) {
  ShapeMaker maker(Mask.texture(), Mask.rect(), cell);
  while (!maker.Next()) {
  }
  return maker.shapes();
}

// Pixels written into a cut's atlas pages per part of the work a page does
// across frames (a few milliseconds of copying in WebAssembly).
constexpr uint64_t kAtlasPartBytes = 2u << 20;

struct CutMasks;

// The atlas writes of one cut: each cell's block of the picture and its
// mask, with what they read kept alive, so they may come after the cut.
struct AtlasWrites {
  AtlasWrites(int pageWidth, int maxPage, int pad) : atlas(2, pageWidth, maxPage, pad) {}
  struct Write {
    AtlasPages::Cell cell;
    int x, y;                          // the block's place in the picture
    const std::vector<uint8_t>* mask;  // in bodyMasks or shapes
  };
  // Writes the cells after those done until about `budget` bytes are written.
  void WriteSome(uint64_t budget) {
    constexpr int kPicture = 0, kMask = 1;
    const Texture& p = *picture;
    const bool readable = p.data() != nullptr;
    uint64_t written = 0;
    // A shelf's cells at a time (writes are in the pages' order), row by row
    // across them: the page's memory is written in order.
    std::vector<AtlasPages::Cell> cells;
    std::vector<const uint8_t*> pictures, masks;
    std::vector<int> pictureStrides, maskStrides;
    std::vector<std::vector<uint8_t>> blocks;  // picture blocks not wholly inside it
    while (done < writes.size() && written < budget) {
      const AtlasPages::Cell& at = writes[done].cell;
      size_t end = done;
      cells.clear(), pictures.clear(), masks.clear(), pictureStrides.clear(), maskStrides.clear();
      blocks.clear();
      for (; end < writes.size() && writes[end].cell.page == at.page &&
             writes[end].cell.y == at.y && writes[end].cell.h == at.h;
           ++end) {
        const Write& wr = writes[end];
        const AtlasPages::Cell& c = wr.cell;
        cells.push_back(c);
        if (readable && wr.x >= 0 && wr.y >= 0 && wr.x + c.w <= p.width() &&
            wr.y + c.h <= p.height()) {
          pictures.push_back(p.data() + (size_t(wr.y) * size_t(p.width()) + size_t(wr.x)) * 4);
          pictureStrides.push_back(p.width());
        } else {
          pictures.push_back(blocks.emplace_back(Block(p, wr.x, wr.y, c.w, c.h)).data());  // logs, zeros
          pictureStrides.push_back(c.w);
        }
        masks.push_back(wr.mask->data());
        maskStrides.push_back(c.w);
        written += uint64_t(c.w) * uint64_t(c.h) * 8;
      }
      atlas.WriteShelf(kPicture, cells.data(), pictures.data(), pictureStrides.data(), cells.size());
      atlas.WriteShelf(kMask, cells.data(), masks.data(), maskStrides.data(), cells.size());
      done = end;
    }
    // The shades, small, with the last cells: their picture cells are
    // transparent black, the shade shader tints them anyway.
    if (done < writes.size()) return;
    for (const auto& [c, bytes] : shades) {
      atlas.Clear(kPicture, c);
      atlas.Write(kMask, c, bytes->data(), c.w);
    }
    shades.clear();
  }

  AtlasPages atlas;
  std::vector<Write> writes;
  size_t done = 0;  // writes[0, done) are written
  // Mask layer only; the bytes in masks->shades.
  std::vector<std::pair<AtlasPages::Cell, const std::vector<uint8_t>*>> shades;
  // The body masks and shades the writes read (kept for the next cut too).
  std::shared_ptr<CutMasks> masks;
  std::vector<std::shared_ptr<const CutShapes>> shapes;
  std::shared_ptr<Texture> picture;
  std::vector<std::shared_ptr<Texture>> pages;  // both layers', applied once all is written
};

// The shapes PrepareCut made for the next cut, one per tab shape of its
// style (main thread only).
std::vector<std::shared_ptr<const CutShapes>>& PreparedShapes() {
  static std::vector<std::shared_ptr<const CutShapes>> prepared;
  return prepared;
}

// The masks the last cut made from its shapes, kept for the next cut with
// the same shapes (the next game of the same size): its body masks by their
// hollows and the shapes of those (BodyKey), and its shades by their tabs
// and hollows (tabs | hollows << 4). Main thread only.
struct CutMasks {
  std::vector<std::shared_ptr<const CutShapes>> shapes;  // made from
  std::map<uint32_t, std::vector<uint8_t>> bodies;
  std::map<int, std::vector<uint8_t>> shades;
};
std::shared_ptr<CutMasks>& KeptMasks() {
  static std::shared_ptr<CutMasks> kept;
  return kept;
}

// The kept shapes made for the tab shape `tabShape` and `cell`, or null.
std::shared_ptr<const CutShapes> KeptShapesFor(const Sprite& tabShape, const CellPixels& cell) {
  if (const std::shared_ptr<CutMasks>& kept = KeptMasks())
    for (const std::shared_ptr<const CutShapes>& s : kept->shapes)
      if (s && s->MadeFor(tabShape, cell)) return s;
  return nullptr;
}

// The shapes of a cut with the style's tab shapes `tabShapes`: those made
// ahead or kept from the last cut when they were made for these shapes and
// cell, else made now.
std::vector<std::shared_ptr<const CutShapes>> ShapesFor(
    const std::vector<std::shared_ptr<Sprite>>& tabShapes, const CellPixels& cell) {
  std::vector<std::shared_ptr<const CutShapes>> prepared = std::move(PreparedShapes());
  PreparedShapes().clear();
  std::vector<std::shared_ptr<const CutShapes>> shapes;
  for (size_t k = 0; k < tabShapes.size(); ++k) {
    const bool ready = k < prepared.size() && prepared[k] && prepared[k]->MadeFor(*tabShapes[k], cell);
    std::shared_ptr<const CutShapes> kept = ready ? nullptr : KeptShapesFor(*tabShapes[k], cell);
    shapes.push_back(ready ? prepared[k] : kept ? kept : MakeCutShapes(*tabShapes[k], cell));
  }
  return shapes;
}

// The masks of a cut with `shapes`: the kept ones when the last cut had
// the same shapes, else new ones, kept from now on.
std::shared_ptr<CutMasks> MasksFor(const std::vector<std::shared_ptr<const CutShapes>>& shapes) {
  std::shared_ptr<CutMasks>& kept = KeptMasks();
  if (!kept || kept->shapes != shapes) {
    kept = std::make_shared<CutMasks>();
    kept->shapes = shapes;
  }
  return kept;
}

// A body mask's key: its hollows (bit 0 top, 1 bottom, 2 left, 3 right) and,
// four bits each from bit 4 on, the tab shape of each side with a hollow;
// with one tab shape the key is the hollows alone.
uint32_t BodyKey(int hollows, const int shape[4]) {
  uint32_t key = uint32_t(hollows);
  for (int side = 0; side < 4; ++side)
    if (hollows & (1 << side)) key |= uint32_t(shape[side]) << (4 + 4 * side);
  return key;
}

// The zeroed atlas pages PrepareCut made for the next cut, both layers of
// each (main thread only).
std::vector<std::vector<uint8_t>>& PreparedPages() {
  static std::vector<std::vector<uint8_t>> prepared;
  return prepared;
}

// The most bytes of body masks kept for the next cut.
constexpr size_t kKeptMaskBytes = 4u << 20;

// Bytes of a zeroed page cleared per part of PrepareCutInParts.
constexpr size_t kZeroedBytesPerPart = 6u << 20;

}  // namespace

void PieceCut::ReleaseKept() {
  KeptMasks() = nullptr;
  PreparedShapes().clear();
  PreparedPages().clear();
  PageBufferPool::Shared().Clear();
}

void PieceCut::PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask,
                          const CutStyle& style) {
  const std::function<float()> next = PrepareCutInParts(picture, grid, mask, style);
  while (next() < 1) {
  }
}

std::function<float()> PieceCut::PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                   const Sprite& mask, const CutStyle& style) {
  if (!mask.texture()) return [] { return 1.0f; };
  const CellPixels cell = CellPixelsOf(picture, grid);
  // One maker per tab shape of the style, run one after the other.
  struct Makers {
    std::vector<ShapeMaker> makers;
    size_t at = 0;  // the maker at work
    int parts = 0;  // parts done by all
    bool done() const { return at >= makers.size(); }
    void Next() {
      if (done()) return;
      ++parts;
      if (makers[at].Next()) PreparedShapes().push_back(makers[at++].shapes());
    }
  };
  auto maker = std::make_shared<Makers>();
  PreparedShapes().clear();
  for (const std::shared_ptr<Sprite>& shape : style.TabShapes(mask))
    if (shape && shape->texture()) maker->makers.emplace_back(shape->texture(), shape->rect(), cell);
  // Shapes the last cut made for the same tab shapes and cell need no making.
  const std::vector<std::shared_ptr<Sprite>> tabShapes = style.TabShapes(mask);
  bool allKept = !tabShapes.empty();
  for (const std::shared_ptr<Sprite>& shape : tabShapes)
    allKept = allKept && shape && shape->texture() && KeptShapesFor(*shape, cell);
  if (allKept) maker->makers.clear();
  const int makerParts = ShapeMaker::kParts * int(maker->makers.size());
  // Then the atlas pages' memory, cleared a part at a time, so that the cut
  // does not allocate and clear them in its frame (tens of megabytes).
  struct Pages {
    std::vector<size_t> bytes;  // wanted, per buffer
    size_t total = 0, cleared = 0;
  };
  auto pages = std::make_shared<Pages>();
  PreparedPages().clear();
  for (const size_t b : AtlasPageBytes(cell, int(grid.x), int(grid.y)))
    for (int layer = 0; layer < 2; ++layer) pages->bytes.push_back(b);
  for (const size_t b : pages->bytes) pages->total += b;
  // An earlier game's pages kept for this one: the cut clears them between
  // its cells only, which costs less than clearing them whole here.
  if (PageBufferPool::Shared().keptBytes() >= pages->total) pages->bytes.clear(), pages->total = 0;
  const float parts = float(makerParts) +
                      float((pages->total + kZeroedBytesPerPart - 1) / kZeroedBytesPerPart);
  return [maker, pages, parts] {
    if (!maker->done()) {
      maker->Next();
    } else if (pages->cleared < pages->total) {
      std::vector<std::vector<uint8_t>>& buffers = PreparedPages();
      size_t budget = kZeroedBytesPerPart;
      for (size_t i = 0; i < pages->bytes.size() && budget > 0; ++i) {
        if (buffers.size() <= i) {
          // An earlier game's page when one is kept (mapped already), else fresh.
          buffers.push_back(PageBufferPool::Shared().Take(pages->bytes[i]));
          buffers.back().clear();
          buffers.back().reserve(pages->bytes[i]);
        }
        std::vector<uint8_t>& b = buffers[i];
        const size_t grow = std::min(budget, pages->bytes[i] - b.size());
        b.resize(b.size() + grow, 0);
        budget -= grow;
        pages->cleared += grow;
      }
    }
    const float done = float(maker->parts) + float(pages->cleared) / float(kZeroedBytesPerPart);
    return pages->cleared >= pages->total && maker->done()
               ? 1.0f
               : std::min(done / parts, 0.99f);
  };
}

PieceCut::Result PieceCut::Cut(const Sprite& picture, Vec2 grid, const Sprite& mask,
                               const CutStyle& style, RandomGenerator& random, bool turns,
                               const Room& room) {
  Result result;
  if (!picture.texture() || !mask.texture()) {
    Log::Error("PieceCut - no picture or tab mask texture; no pieces are cut");
    return result;
  }
  const int nx = int(grid.x);  // trunc
  const int ny = int(grid.y);
  result.orders = nx * ny;

  const Rect rect = picture.rect();
  const int W = int(rect.width), H = int(rect.height);
  const float ppu = picture.pixelsPerUnit();

  const CellPixels cellPixels = CellPixelsOf(picture, grid);
  const int cw = cellPixels.cw, ch = cellPixels.ch, tw = cellPixels.tw, th = cellPixels.th;
  // The tab shapes of the style: those made ahead for this cut, else made now.
  const std::vector<std::shared_ptr<const CutShapes>> shapes =
      ShapesFor(style.TabShapes(mask), cellPixels);
  if (shapes.empty()) {
    Log::Error("PieceCut - the cut style \"" + std::string(style.name()) +
               "\" gives no tab shape; no pieces are cut");
    return result;
  }
  const bool tabbed = style.HasTabs();
  const bool drawsShapes = shapes.size() > 1;

  const int ox = (cw - tw) / 2;
  const int oy = (ch - th) / 2;

  RemainingOrders pool(result.orders);

  // Every piece picture and mask goes into a few shared atlas pages: the
  // pictures in layer 0, each mask in layer 1 at the same place as its
  // picture, so the piece materials read both at the sprite's own texture
  // coordinates and the whole board draws from one pair of textures.
  constexpr int kPicture = 0, kMask = 1;
  const int pageWidth = AtlasPageWidth(cellPixels, nx, ny);
  // The cells' pixels are written once every cell is reserved (so each page
  // is allocated once), and in parts after the cut (below): what the writes
  // read lives with them.
  auto job = std::make_shared<AtlasWrites>(pageWidth, MaxAtlasPage(), kAtlasPad);
  job->shapes = shapes;
  job->masks = MasksFor(shapes);
  job->picture = picture.texture();
  AtlasPages& atlas = job->atlas;

  // The few mask shapes, made once (or kept from the last cut with these
  // shapes): a body mask for each set of hollows (bit 0 top, 1 bottom, 2
  // left, 3 right) and their tab shapes (`shape`: per side in that order),
  // and the four tab masks of each shape.
  std::map<uint32_t, std::vector<uint8_t>>& bodyMasks = job->masks->bodies;
  auto bodyMask = [&](int hollows, const int shape[4]) -> const std::vector<uint8_t>& {
    std::vector<uint8_t>& body = bodyMasks[BodyKey(hollows, shape)];
    if (!body.empty() || cw <= 0 || ch <= 0) return body;
    body = OpaqueBlack(cw, ch);
    if (hollows & kTop) Blit(body, cw, ox, ch - th, shapes[size_t(shape[0])]->hollowDown, tw, th);
    if (hollows & kBottom) Blit(body, cw, ox, 0, shapes[size_t(shape[1])]->hollowUp, tw, th);
    if (hollows & kLeft) Blit(body, cw, 0, oy, shapes[size_t(shape[2])]->hollowRight, tw, th);
    if (hollows & kRight)
      Blit(body, cw, cw - tw, oy, shapes[size_t(shape[3])]->hollowLeft, tw, th);
    return body;
  };
  // The tab shape of each piece's bottom and right sides (the sides it shares
  // with the pieces below and after it), drawn by the style.
  std::vector<uint8_t> bottomShape, rightShape;
  if (drawsShapes) {
    bottomShape.reserve(size_t(std::max(result.orders, 0)));
    rightShape.reserve(size_t(std::max(result.orders, 0)));
  }

  // A cell for the picture block at (x, y) and the mask `mask`. A block of no
  // area (a grid finer than the picture's pixels) is no atlas cell but still
  // a sprite (page kNoArea), so a piece has the same tabs as ever.
  constexpr int kNoArea = -2;
  std::vector<AtlasWrites::Write>& writes = job->writes;
  writes.reserve(size_t(std::max(result.orders, 0)) * 3);
  auto cell = [&](int x, int y, int w, int h, const std::vector<uint8_t>& cellMask) {
    const AtlasPages::Cell c = atlas.Add(w, h);
    if (c.page < 0) return AtlasPages::Cell{kNoArea, 0, 0, w, h};
    writes.push_back({c, x, y, &cellMask});
    return c;
  };
  // The cells of each piece's body and tabs (page -1: no such tab), made
  // into sprites once the pages are complete.
  struct PieceCells {
    AtlasPages::Cell body, top, bottom, left, right;
  };
  std::vector<PieceCells> cells;
  cells.reserve(size_t(std::max(result.orders, 0)));

  // Where the piece centres go: each in a slot of its own over the part of
  // the screen the bars leave free, at the view that makes them largest.
  // (Plain squares need no room for knobs, so they come out larger.)
  const Vec2 knobs = tabbed ? Vec2{float(tw) / ppu, float(th) / ppu} : Vec2{0, 0};
  const ScatterLayout layout(room, {float(cw) / ppu, float(ch) / ppu}, knobs, turns,
                             result.orders);
  result.scatter = layout.CentreBox();
  result.area = layout.Area();
  // The free slots; once all are taken (too few for the largest view) the
  // next pieces share them.
  RemainingOrders slots(layout.Slots());

  std::vector<Piece>& pieces = result.pieces;
  pieces.reserve(size_t(std::max(result.orders, 0)));
  const float du = 1.0f / float(nx);
  const float dv = 1.0f / float(ny);
  float v = dv * float(ny - 1);
  for (int r = 0; r < ny; ++r) {
    float u = 0.0f;
    for (int c = 0; c < nx; ++c) {
      const int x0 = int(u * float(W));
      const int y0 = int(v * float(H));
      const size_t n = pieces.size();
      Piece& piece = pieces.emplace_back();
      piece.row = r;
      piece.column = c;

      const int d1 = random.Range(0, 100);
      const int d2 = random.Range(0, 100);
      // Whether the neighbour above has a bottom tab, or the one before a right tab.
      const bool aboveHasTab = r >= 1 && cells[n - size_t(nx)].bottom.page != -1;
      const bool leftHasTab = c >= 1 && cells[n - 1].right.page != -1;

      if (slots.empty()) slots = RemainingOrders(layout.Slots());
      const int slot = slots.Take(random.Range(0, slots.size()));
      const float fx = random.Range(-1.0f, 1.0f);
      const float fy = random.Range(-1.0f, 1.0f);
      piece.position = layout.Centre(slot, fx, fy);
      if (turns) piece.quarterTurns = random.Range(0, 4);
      const int index = random.Range(0, pool.size());
      if (!pool.empty()) piece.order = pool.Take(index);
      // The shape of each side: the one the style drew for it (its bottom
      // and right sides now, its top and left sides with the neighbours).
      int shape[4] = {0, 0, 0, 0};  // top, bottom, left, right
      if (drawsShapes) {
        bottomShape.push_back(uint8_t(style.DrawShape(random)));
        rightShape.push_back(uint8_t(style.DrawShape(random)));
        shape[0] = r >= 1 ? bottomShape[n - size_t(nx)] : 0;
        shape[1] = bottomShape[n];
        shape[2] = c >= 1 ? rightShape[n - 1] : 0;
        shape[3] = rightShape[n];
      }

      // Body picture and body mask, transparent where the neighbours' tabs
      // reach in; a style without tabs cuts neither tabs nor hollows.
      const bool downSide = tabbed && r < ny - 1, rightSide = tabbed && c < nx - 1;
      PieceCells& pc = cells.emplace_back();
      piece.hollows = (r > 0 && aboveHasTab ? kTop : 0) | (d1 >= 50 && downSide ? kBottom : 0) |
                      (c > 0 && leftHasTab ? kLeft : 0) | (d2 >= 50 && rightSide ? kRight : 0);
      pc.body = cell(x0, y0, cw, ch, bodyMask(piece.hollows, shape));

      // Tabs: the picture strip just beyond the cell's edge, masked to the tab shape.
      if (tabbed && r >= 1 && !aboveHasTab)
        pc.top = cell(x0, y0 + ch, cw, th, shapes[size_t(shape[0])]->topMask);
      if (d1 <= 49 && downSide)
        pc.bottom = cell(x0, y0 - th, cw, th, shapes[size_t(shape[1])]->bottomMask);
      if (tabbed && c >= 1 && !leftHasTab)
        pc.left = cell(x0 - tw, y0, tw, ch, shapes[size_t(shape[2])]->leftMask);
      if (d2 <= 49 && rightSide)
        pc.right = cell(x0 + cw, y0, tw, ch, shapes[size_t(shape[3])]->rightMask);
      piece.tabs = (pc.top.page != -1 ? kTop : 0) | (pc.bottom.page != -1 ? kBottom : 0) |
                   (pc.left.page != -1 ? kLeft : 0) | (pc.right.page != -1 ? kRight : 0);
      u += du;
    }
    v -= dv;
  }

  // One shade per set of tabs and hollows, shared by the pieces of that shape.
  // A style with several knob shapes shades every piece with its first
  // shape: the blurred shade shows no knob's detail, and the shades stay few.
  const PieceShade shade(cw, ch, tw, th);
  const int firstShape[4] = {0, 0, 0, 0};
  const CutShapes& shaded = *shapes[0];
  std::map<int, size_t> shadeOf;  // tabs | hollows << 4: index into job->shades
  std::vector<int> pieceShade(pieces.size(), -1);
  if (shade.width() > 0 && shade.height() > 0) {
    for (size_t n = 0; n < pieces.size(); ++n) {
      const Piece& p = pieces[n];
      const int shape = p.tabs | p.hollows << 4;
      auto [at, fresh] = shadeOf.emplace(shape, job->shades.size());
      if (fresh) {
        const AtlasPages::Cell c = atlas.Add(shade.width(), shade.height());
        std::vector<uint8_t>& bytes = job->masks->shades[shape];
        if (bytes.empty())
          bytes = shade.Make(bodyMask(p.hollows, firstShape),
                             p.tabs & kTop ? &shaded.topMask : nullptr,
                             p.tabs & kBottom ? &shaded.bottomMask : nullptr,
                             p.tabs & kLeft ? &shaded.leftMask : nullptr,
                             p.tabs & kRight ? &shaded.rightMask : nullptr);
        job->shades.emplace_back(c, &bytes);
      }
      pieceShade[n] = int(at->second);
    }
  }

  // Zeroed pages made ahead (the page's loading screen), when there are.
  atlas.GiveZeroedBuffers(std::move(PreparedPages()));
  PreparedPages().clear();
  // The writes below cover every cell of both layers (the shades' picture
  // cells cleared), so kept pages need clearing between the cells only.
  const std::vector<std::shared_ptr<Texture>> pictures =
      atlas.MakeTextures(kPicture, "pieces", /*everyCellWritten=*/true);
  const std::vector<std::shared_ptr<Texture>> masks =
      atlas.MakeTextures(kMask, "piece masks", /*everyCellWritten=*/true);
  atlas.GiveZeroedBuffers({});  // those not taken go
  // Only the GPU reads the pictures once they are uploaded; the masks stay
  // on the CPU for hit tests.
  for (const std::shared_ptr<Texture>& page : pictures) page->ReleasePixelsOnceUploaded();
  // The kept buffers this game did not take go too; its own come back when it ends.
  size_t pageBytes = 0;
  for (const auto& pages : {pictures, masks})
    for (const std::shared_ptr<Texture>& page : pages)
      pageBytes += size_t(page->width()) * size_t(page->height()) * 4;
  PageBufferPool::Shared().StartGame(pageBytes);
  job->pages = pictures;
  job->pages.insert(job->pages.end(), masks.begin(), masks.end());
  // The sprite of a cell (none for page -1); one of no area gets an empty
  // texture of its own.
  auto sprite = [&](const AtlasPages::Cell& c, bool isMask, Vec2 pivot) -> std::shared_ptr<Sprite> {
    if (c.page == -1) return nullptr;
    if (c.page == kNoArea) {
      auto t = Texture::Create(c.w, c.h);
      t->Apply();
      return Sprite::Create(std::move(t), Rect{0, 0, float(c.w), float(c.h)}, pivot, ppu);
    }
    const auto& page = (isMask ? masks : pictures)[size_t(c.page)];
    return Sprite::Create(page, Rect{float(c.x), float(c.y), float(c.w), float(c.h)}, pivot, ppu);
  };
  for (size_t n = 0; n < pieces.size(); ++n) {
    Piece& p = pieces[n];
    const PieceCells& pc = cells[n];
    p.Sp = sprite(pc.body, false, {0.5f, 0.5f});
    p.Alpha = sprite(pc.body, true, {0.5f, 0.5f});
    p.SpTopOut = sprite(pc.top, false, {0.5f, 0});
    p.AlphaTopOut = sprite(pc.top, true, {0.5f, 0});
    p.SpBottomOut = sprite(pc.bottom, false, {0.5f, 1});
    p.AlphaBottomOut = sprite(pc.bottom, true, {0.5f, 1});
    p.SpLeftOut = sprite(pc.left, false, {1, 0.5f});
    p.AlphaLeftOut = sprite(pc.left, true, {1, 0.5f});
    p.SpRightOut = sprite(pc.right, false, {0, 0.5f});
    p.AlphaRightOut = sprite(pc.right, true, {0, 0.5f});
  }
  // The shade sprites, one pair per shape: a texel spans shade.texel() piece pixels.
  std::vector<std::pair<std::shared_ptr<Sprite>, std::shared_ptr<Sprite>>> shadeSprites;
  for (const auto& [c, bytes] : job->shades) {
    auto made = [&, c = c](bool isMask) {
      const auto& page = (isMask ? masks : pictures)[size_t(c.page)];
      return Sprite::Create(page, Rect{float(c.x), float(c.y), float(c.w), float(c.h)},
                            shade.pivot(), ppu / float(shade.texel()));
    };
    shadeSprites.emplace_back(made(false), made(true));
  }
  for (size_t n = 0; n < pieces.size(); ++n) {
    if (pieceShade[n] < 0) continue;
    std::tie(pieces[n].SpShade, pieces[n].AlphaShade) = shadeSprites[size_t(pieceShade[n])];
  }

  // The pixels, and then the pages applied, in parts of about
  // kAtlasPartBytes: the desktop runs them at once, the page a part a frame
  // (a 1,000-piece board's are 45 MB).
  // In the pages' order, shelf by shelf, so the writes run through each
  // page's memory from its start instead of hopping between shelves.
  std::sort(writes.begin(), writes.end(), [](const AtlasWrites::Write& a, const AtlasWrites::Write& b) {
    return std::tie(a.cell.page, a.cell.y, a.cell.x) < std::tie(b.cell.page, b.cell.y, b.cell.x);
  });
  uint64_t bytes = 0;
  for (const AtlasWrites::Write& wr : writes)
    bytes += uint64_t(wr.cell.w) * uint64_t(wr.cell.h) * 8;
  const uint64_t parts = std::max<uint64_t>(1, (bytes + kAtlasPartBytes - 1) / kAtlasPartBytes);
  for (uint64_t part = 0; part < parts; ++part)
    result.pixelWrites.push_back([job] { job->WriteSome(kAtlasPartBytes); });
  result.pixelWrites.push_back([job] {
    job->WriteSome(std::numeric_limits<uint64_t>::max());
    for (const std::shared_ptr<Texture>& page : job->pages) page->Apply();
    job->pages.clear();
    // Large cells' masks (a board of few pieces) are not worth keeping.
    size_t kept = 0;
    for (const auto& [key, body] : job->masks->bodies) kept += body.size();
    if (kept > kKeptMaskBytes && KeptMasks() == job->masks) KeptMasks() = nullptr;
  });
  return result;
}

}  // namespace snapfit
