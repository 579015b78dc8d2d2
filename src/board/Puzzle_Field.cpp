#include "board/Puzzle_Field.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/BoardDump.h"
#include "board/PressInput.h"
#include "board/RemainingOrders.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/AtlasPages.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/input/Input.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectTransform.h"
#include "settings/Settings.h"

// The resize's window arithmetic fixes the tab shapes pixel for pixel: keep
// every product and sum a separately rounded single-precision operation.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace snapfit {

// ---- Texture operations ------------------------------------------------------

std::vector<Color> Puzzle_Field::RotateTexture(const std::vector<Color>& original,
                                               bool clockwise) const {
  const size_t L = original.size();
  std::vector<Color> result(L, Color{0, 0, 0, 0});
  const Texture* maskTexture = Mask ? Mask->texture().get() : nullptr;
  if (!maskTexture) {
    Log::Error(
        "Puzzle_Field::RotateTexture - the board has no Mask texture; "
        "returning a transparent array");
    return result;
  }
  const int w = maskTexture->width(), h = maskTexture->height();
  if (L < size_t(w) * size_t(h)) {
    Log::Error("Puzzle_Field::RotateTexture - array of " + std::to_string(L) +
               " colours is smaller than the Mask texture (" + std::to_string(w) + "x" +
               std::to_string(h) + "); returning a transparent array");
    return result;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t index = size_t(y) * size_t(w) + size_t(x);
      const size_t source = clockwise ? L - 1 - index : index;
      result[size_t(x) * size_t(h) + size_t(h - 1 - y)] = original[source];
    }
  }
  return result;
}

std::shared_ptr<Texture> Puzzle_Field::ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                     float _whidh, float _height) {
  const int outW = int(_whidh), outH = int(_height);  // trunc
  auto result = Texture::Create(outW, outH);
  if (!pSource || pSource->destroyed() || pSource->width() <= 0 || pSource->height() <= 0) {
    Log::Error(
        "Puzzle_Field::ResizeTexture - no readable source texture; "
        "returning a transparent texture");
    result->Apply();
    return result;
  }
  const std::vector<Color> src = pSource->GetPixels();
  const float sw = float(pSource->width()), sh = float(pSource->height());
  const int N = result->width() * result->height();
  std::vector<Color> out(size_t(N > 0 ? N : 0));

  const float px = sw / _whidh;
  const float py = sh / _height;
  for (int i = 0; i < N; ++i) {
    const float X = std::fmod(float(i), _whidh);
    const float Y = std::floor(float(i) / _whidh);
    const float cx = (X / _whidh) * sw;
    const float cy = (Y / _height) * sh;
    const float x_from = std::max(std::floor(cx - px * 0.5f), 0.0f);
    const float x_to = std::min(std::ceil(cx + px * 0.5f), sw);
    const float y_from = std::max(std::floor(cy - py * 0.5f), 0.0f);
    const float y_to = std::min(std::ceil(cy + py * 0.5f), sh);

    Color sum{0, 0, 0, 0};
    float count = 0.0f;
    for (int yy = int(y_from); yy < int(y_to); ++yy) {
      for (int xx = int(x_from); xx < int(x_to); ++xx) {
        const float rowStart = sw * float(yy);
        const Color& c = src[size_t(int(rowStart + float(xx)))];
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        sum.a += c.a;
        count += 1.0f;
      }
    }
    const Color avg{sum.r / count, sum.g / count, sum.b / count, sum.a / count};
    out[size_t(i)] = {avg.r, avg.g, avg.b, avg.a >= 0.5f ? 1.0f : 0.0f};
  }
  result->SetPixels(out);
  result->Apply();
  return result;
}

std::shared_ptr<Texture> Puzzle_Field::GetBlackTextrure2D(int32_t _whidh, int32_t _height,
                                                          bool _clear) {
  auto texture = Texture::Create(_whidh, _height);
  const Color fill = _clear ? Color{0, 0, 0, 0} : Color{0, 0, 0, 1};
  texture->SetPixels(
      std::vector<Color>(size_t(texture->width()) * size_t(texture->height()), fill));
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture> Puzzle_Field::AddMask(const std::shared_ptr<Texture>& original,
                                               const std::shared_ptr<Texture>& mask, int32_t x,
                                               int32_t y) {
  if (!original || !mask) {
    Log::Error("Puzzle_Field::AddMask - missing texture; nothing written");
    return original;
  }
  original->SetPixels(x, y, mask->width(), mask->height(), mask->GetPixels());
  original->Apply();
  return original;
}

// ---- The cut ---------------------------------------------------------------------

namespace {

// Copies a w x h block of RGBA8 rows into a dstWidth-wide RGBA8 buffer with
// its lower-left pixel at (x, y): the byte form of AddMask's block write.
void Blit(std::vector<uint8_t>& dst, int dstWidth, int x, int y, const std::vector<uint8_t>& src,
          int w, int h) {
  if (w <= 0 || h <= 0) return;  // a cell under 3 pixels has empty tab blocks
  const size_t rowBytes = size_t(w) * 4;
  for (int row = 0; row < h; ++row) {
    std::memcpy(dst.data() + (size_t(y + row) * size_t(dstWidth) + size_t(x)) * 4,
                src.data() + size_t(row) * rowBytes, rowBytes);
  }
}

// The bytes of GetBlackTextrure2D(w, h, false): opaque black.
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

// RotateTexture on the mask's bytes: the same mapping (pixel y * w + x, or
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
// square, within what every GLES2 device holds (kMaxAtlasPage).
constexpr int kAtlasPad = 1;
constexpr int kMaxAtlasPage = 4096;

// The padded area of every cell of a nx x ny cut: each piece's body, and one
// tab on each side two pieces share.
double AtlasArea(const CellPixels& p, int nx, int ny) {
  auto padded = [](int w, int h) {
    return w > 0 && h > 0 ? double(w + 2 * kAtlasPad) * double(h + 2 * kAtlasPad) : 0.0;
  };
  return double(nx) * ny * padded(p.cw, p.ch) +
         double(nx) * std::max(ny - 1, 0) * padded(p.cw, p.th) +
         double(std::max(nx - 1, 0)) * ny * padded(p.tw, p.ch);
}

int AtlasPageWidth(const CellPixels& p, int nx, int ny) {
  return std::clamp(int(std::ceil(std::sqrt(AtlasArea(p, nx, ny) * 1.02))) + 2 * kAtlasPad,
                    std::max(p.cw, 1) + 2 * kAtlasPad,
                    std::max(kMaxAtlasPage, p.cw + 2 * kAtlasPad));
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
  double rows = 0;
  for (const auto& [height, total] : widths) rows += (std::ceil(total / width) + 1) * height;
  std::vector<size_t> pages;
  for (; rows > 0; rows -= kMaxAtlasPage)
    pages.push_back(size_t(width) * size_t(std::min(rows, double(kMaxAtlasPage))) * 4);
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
      case 4: MakeHollows(); break;
      case 5: MakeTabMasks(); break;
      default: break;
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
    auto sized = Puzzle_Field::ResizeTexture(turned, float(cell_.tw), float(cell_.th));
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
    for (; done < writes.size() && written < budget; ++done) {
      const Write& wr = writes[done];
      const AtlasPages::Cell& c = wr.cell;
      if (readable && wr.x >= 0 && wr.y >= 0 && wr.x + c.w <= p.width() &&
          wr.y + c.h <= p.height()) {
        atlas.Write(kPicture, c, p.data() + (size_t(wr.y) * size_t(p.width()) + size_t(wr.x)) * 4,
                    p.width());
      } else {
        atlas.Write(kPicture, c, Block(p, wr.x, wr.y, c.w, c.h).data(), c.w);  // logs, zeros
      }
      atlas.Write(kMask, c, wr.mask->data(), c.w);
      written += uint64_t(c.w) * uint64_t(c.h) * 8;
    }
  }

  AtlasPages atlas;
  std::vector<Write> writes;
  size_t done = 0;  // writes[0, done) are written
  std::vector<uint8_t> bodyMasks[16];
  std::shared_ptr<const CutShapes> shapes;
  std::shared_ptr<Texture> picture;
  std::vector<std::shared_ptr<Texture>> pages;  // both layers', applied once all is written
};

// The shapes PrepareCut made for the next cut (main thread only).
std::shared_ptr<const CutShapes>& PreparedShapes() {
  static std::shared_ptr<const CutShapes> prepared;
  return prepared;
}

// The zeroed atlas pages PrepareCut made for the next cut, both layers of
// each (main thread only).
std::vector<std::vector<uint8_t>>& PreparedPages() {
  static std::vector<std::vector<uint8_t>> prepared;
  return prepared;
}

// Bytes of a zeroed page cleared per part of PrepareCutInParts.
constexpr size_t kZeroedBytesPerPart = 6u << 20;

}  // namespace

void Puzzle_Field::PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask) {
  const std::function<float()> next = PrepareCutInParts(picture, grid, mask);
  while (next() < 1) {
  }
}

std::function<float()> Puzzle_Field::PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                       const Sprite& mask) {
  if (!mask.texture()) return [] { return 1.0f; };
  const CellPixels cell = CellPixelsOf(picture, grid);
  auto maker = std::make_shared<ShapeMaker>(mask.texture(), mask.rect(), cell);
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
  const float parts =
      float(ShapeMaker::kParts) + float((pages->total + kZeroedBytesPerPart - 1) / kZeroedBytesPerPart);
  return [maker, pages, parts] {
    if (maker->partsDone() < ShapeMaker::kParts) {
      if (maker->Next()) PreparedShapes() = maker->shapes();
    } else if (pages->cleared < pages->total) {
      std::vector<std::vector<uint8_t>>& buffers = PreparedPages();
      size_t budget = kZeroedBytesPerPart;
      for (size_t i = 0; i < pages->bytes.size() && budget > 0; ++i) {
        if (buffers.size() <= i) buffers.emplace_back().reserve(pages->bytes[i]);
        std::vector<uint8_t>& b = buffers[i];
        const size_t grow = std::min(budget, pages->bytes[i] - b.size());
        b.resize(b.size() + grow, 0);
        budget -= grow;
        pages->cleared += grow;
      }
    }
    const float done = float(maker->partsDone()) +
                       float(pages->cleared) / float(kZeroedBytesPerPart);
    return pages->cleared >= pages->total && maker->partsDone() >= ShapeMaker::kParts
               ? 1.0f
               : std::min(done / parts, 0.99f);
  };
}

void Puzzle_Field::CreateField() {
  NotMove();
  sr_puzzles = {};
  if (!Sp || !Sp->texture() || !Mask || !Mask->texture() || !PuzzleObj) {
    Log::Error("Puzzle_Field - the board \"" + gameObject().name() +
               "\" lacks its picture, tab mask or piece template; no pieces are cut");
    return;
  }
  const int nx = int(SizeField.x);  // trunc
  const int ny = int(SizeField.y);
  max_sort = nx * ny;

  const Rect rect = Sp->rect();
  const int W = int(rect.width), H = int(rect.height);
  const Vec2 S = Sp->bounds().size();
  const float Sx = S.x, Sy = S.y;
  const float ppu = Sp->pixelsPerUnit();

  const CellPixels cellPixels = CellPixelsOf(*Sp, SizeField);
  const int cw = cellPixels.cw, ch = cellPixels.ch, tw = cellPixels.tw, th = cellPixels.th;
  // The tab shapes: those made ahead for this cut, else made now.
  std::shared_ptr<const CutShapes> shapes = std::move(PreparedShapes());
  if (!shapes || !shapes->MadeFor(*Mask, cellPixels)) shapes = MakeCutShapes(*Mask, cellPixels);
  const std::vector<uint8_t>& hollowDownBytes = shapes->hollowDown;
  const std::vector<uint8_t>& hollowUpBytes = shapes->hollowUp;
  const std::vector<uint8_t>& hollowRightBytes = shapes->hollowRight;
  const std::vector<uint8_t>& hollowLeftBytes = shapes->hollowLeft;

  const int ox = (cw - tw) / 2;
  const int oy = (ch - th) / 2;

  RemainingOrders pool(max_sort);

  // Every piece picture and mask goes into a few shared atlas pages: the
  // pictures in layer 0, each mask in layer 1 at the same place as its
  // picture, so the piece materials read both at the sprite's own texture
  // coordinates and the whole board draws from one pair of textures.
  constexpr int kPicture = 0, kMask = 1;
  const int pageWidth = AtlasPageWidth(cellPixels, nx, ny);
  // The cells' pixels are written once every cell is reserved (so each page
  // is allocated once), and in the page in parts after the cut (below):
  // what the writes read lives with them.
  auto job = std::make_shared<AtlasWrites>(pageWidth, kMaxAtlasPage, kAtlasPad);
  job->shapes = shapes;
  job->picture = Sp->texture();
  AtlasPages& atlas = job->atlas;

  // The few mask shapes, made once: a body mask for each set of hollows
  // (bit 0 top, 1 bottom, 2 left, 3 right), and the four tab masks.
  std::vector<uint8_t>* bodyMasks = job->bodyMasks;
  auto bodyMask = [&](int hollows) -> const std::vector<uint8_t>& {
    std::vector<uint8_t>& body = bodyMasks[hollows];
    if (!body.empty() || cw <= 0 || ch <= 0) return body;
    body = OpaqueBlack(cw, ch);
    if (hollows & 1) Blit(body, cw, ox, ch - th, hollowDownBytes, tw, th);
    if (hollows & 2) Blit(body, cw, ox, 0, hollowUpBytes, tw, th);
    if (hollows & 4) Blit(body, cw, 0, oy, hollowRightBytes, tw, th);
    if (hollows & 8) Blit(body, cw, cw - tw, oy, hollowLeftBytes, tw, th);
    return body;
  };
  const std::vector<uint8_t>& topMask = shapes->topMask;
  const std::vector<uint8_t>& bottomMask = shapes->bottomMask;
  const std::vector<uint8_t>& leftMask = shapes->leftMask;
  const std::vector<uint8_t>& rightMask = shapes->rightMask;

  // A cell for the picture block at (x, y) and the mask `mask`. A block of no
  // area (a grid finer than the picture's pixels) is no atlas cell but still
  // a sprite (page kNoArea), so a piece has the same tabs as ever.
  constexpr int kNoArea = -2;
  std::vector<AtlasWrites::Write>& writes = job->writes;
  writes.reserve(size_t(std::max(max_sort, 0)) * 3);
  auto cell = [&](int x, int y, int w, int h, const std::vector<uint8_t>& mask) {
    const AtlasPages::Cell c = atlas.Add(w, h);
    if (c.page < 0) return AtlasPages::Cell{kNoArea, 0, 0, w, h};
    writes.push_back({c, x, y, &mask});
    return c;
  };
  // The cells of each piece's body and tabs (page -1: no such tab), made
  // into sprites once the pages are complete.
  struct PieceCells {
    Puzzle_obj* po = nullptr;
    AtlasPages::Cell body, top, bottom, left, right;
  };
  std::vector<PieceCells> cells;
  cells.reserve(size_t(std::max(max_sort, 0)));

  // Where the piece centres go: a box of half-size (X, Y) whose fitted view
  // shows every piece whole and clear of the top bar.
  const Vec2 half = ScatterHalfSize(float(cw) / ppu, float(ch) / ppu, float(tw) / ppu,
                                    float(th) / ppu, Sx, Sy);
  scatter_ = half;

  sr_puzzles.reserve(size_t(std::max(max_sort, 0)));
  const float du = 1.0f / float(nx);
  const float dv = 1.0f / float(ny);
  float v = dv * float(ny - 1);
  for (int r = 0; r < ny; ++r) {
    float u = 0.0f;
    for (int c = 0; c < nx; ++c) {
      const int x0 = int(u * float(W));
      const int y0 = int(v * float(H));
      const size_t n = sr_puzzles.size();

      const int d1 = cut_.Range(0, 100);
      const int d2 = cut_.Range(0, 100);
      Puzzle_obj* above = r >= 1 ? sr_puzzles[n - size_t(nx)].po.get() : nullptr;
      Puzzle_obj* before = c >= 1 ? sr_puzzles[n - 1].po.get() : nullptr;
      // Whether the neighbour above has a bottom tab, or the one before a right tab.
      const bool aboveHasTab = above && cells[n - size_t(nx)].bottom.page != -1;
      const bool leftHasTab = before && cells[n - 1].right.page != -1;

      SceneObject* copy = Instantiate(PuzzleObj, &gameObject());
      copy->SetName(copy->name() + "_" + std::to_string(r) + "_" + std::to_string(c));
      const float x = cut_.Range(-half.x, half.x);
      const float y = cut_.Range(-half.y, half.y);
      copy->transform().SetLocalPosition({x, y, 0});
      if (settings && settings->GetPovorot()) {
        const int k = cut_.Range(0, 4);
        copy->transform().RotateZ(-90.0f * float(k));
      }

      Puzzle_obj* po = copy->GetComponent<Puzzle_obj>();
      SpriteRenderer* sr = copy->GetComponent<SpriteRenderer>();
      if (!po || !sr) {
        Log::Error("Puzzle_Field - the piece template \"" + PuzzleObj->name +
                   "\" has no Puzzle_obj or no sprite renderer on its root; the cut stops");
        Destroy(copy);
        break;
      }
      if (above) {
        above->PzBottom = po;
        po->PzTop = above;
      } else {
        po->PzTop = nullptr;
      }
      if (before) {
        before->PzRight = po;
        po->PzLeft = before;
      } else {
        po->PzLeft = nullptr;
      }

      // The drawn order goes to the tabs too: a knob left at the template's
      // order would hide under the neighbouring body.
      const int index = cut_.Range(0, pool.size());
      if (!pool.empty()) po->SetOwnOrder(pool.Take(index));

      // Body picture and body mask, transparent where the neighbours' tabs reach in.
      PieceCells& pc = cells.emplace_back();
      pc.po = po;
      const int hollows = (r > 0 && aboveHasTab ? 1 : 0) | (d1 >= 50 && r < ny - 1 ? 2 : 0) |
                          (c > 0 && leftHasTab ? 4 : 0) | (d2 >= 50 && c < nx - 1 ? 8 : 0);
      pc.body = cell(x0, y0, cw, ch, bodyMask(hollows));

      // Tabs: the picture strip just beyond the cell's edge, masked to the tab shape.
      if (r >= 1 && !aboveHasTab) pc.top = cell(x0, y0 + ch, cw, th, topMask);
      if (d1 <= 49 && r < ny - 1) pc.bottom = cell(x0, y0 - th, cw, th, bottomMask);
      if (c >= 1 && !leftHasTab) pc.left = cell(x0 - tw, y0, tw, ch, leftMask);
      if (d2 <= 49 && c < nx - 1) pc.right = cell(x0 + cw, y0, tw, ch, rightMask);
      sr_puzzles.push_back({sr, po, copy});
      u += du;
    }
    v -= dv;
  }

  // Zeroed pages made ahead (the page's loading screen), when there are.
  atlas.GiveZeroedBuffers(std::move(PreparedPages()));
  PreparedPages().clear();
  const std::vector<std::shared_ptr<Texture>> pictures = atlas.MakeTextures(kPicture, "pieces");
  const std::vector<std::shared_ptr<Texture>> masks = atlas.MakeTextures(kMask, "piece masks");
  atlas.GiveZeroedBuffers({});  // those not taken go
  job->pages = pictures;
  job->pages.insert(job->pages.end(), masks.begin(), masks.end());
  // The sprite of a cell (none for page -1); one of no area gets an empty
  // texture of its own.
  auto sprite = [&](const AtlasPages::Cell& c, bool mask, Vec2 pivot) -> std::shared_ptr<Sprite> {
    if (c.page == -1) return nullptr;
    if (c.page == kNoArea) {
      auto t = Texture::Create(c.w, c.h);
      t->Apply();
      return Sprite::Create(std::move(t), Rect{0, 0, float(c.w), float(c.h)}, pivot, ppu);
    }
    const auto& page = (mask ? masks : pictures)[size_t(c.page)];
    return Sprite::Create(page, Rect{float(c.x), float(c.y), float(c.w), float(c.h)}, pivot, ppu);
  };
  for (const PieceCells& pc : cells) {
    Puzzle_obj* po = pc.po;
    po->Sp = sprite(pc.body, false, {0.5f, 0.5f});
    po->Alpha = sprite(pc.body, true, {0.5f, 0.5f});
    po->SpTopOut = sprite(pc.top, false, {0.5f, 0});
    po->AlphaTopOut = sprite(pc.top, true, {0.5f, 0});
    po->SpBottomOut = sprite(pc.bottom, false, {0.5f, 1});
    po->AlphaBottomOut = sprite(pc.bottom, true, {0.5f, 1});
    po->SpLeftOut = sprite(pc.left, false, {1, 0.5f});
    po->AlphaLeftOut = sprite(pc.left, true, {1, 0.5f});
    po->SpRightOut = sprite(pc.right, false, {0, 0.5f});
    po->AlphaRightOut = sprite(pc.right, true, {0, 0.5f});
  }

  // The fit zooms to the width of the bodies' extent: stretch the drawn x
  // across the whole box so that the extent is the width planned for, and
  // with it the margins left for the tabs and the top bar.
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  for (const ListPuzzle& lp : sr_puzzles) {
    const float x = lp.go->transform().localPosition().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  for (const ListPuzzle& lp : sr_puzzles) {
    Transform& t = lp.go->transform();
    const Vec3 p = t.localPosition();
    const float x = hi > lo ? -half.x + (p.x - lo) * (2 * half.x / (hi - lo)) : 0.0f;
    t.SetLocalPosition({x, p.y, p.z});
  }

  // The pixels, and then the pages applied: here and now on the desktop; in
  // the page a part a frame before the board is first drawn, so that no
  // browser frame holds them all (a 1,000-piece board's are 45 MB). Only
  // the pixels wait: the pieces, their places and sprites are all made.
  uint64_t bytes = 0;
  for (const AtlasWrites::Write& wr : writes) bytes += uint64_t(wr.cell.w) * uint64_t(wr.cell.h) * 8;
  const uint64_t parts = std::max<uint64_t>(1, (bytes + kAtlasPartBytes - 1) / kAtlasPartBytes);
  Engine& engine = Engine::Current();
  for (uint64_t part = 0; part < parts; ++part)
    engine.FinishBeforeDraw([job] { job->WriteSome(kAtlasPartBytes); });
  engine.FinishBeforeDraw([job] {
    job->WriteSome(std::numeric_limits<uint64_t>::max());
    for (const std::shared_ptr<Texture>& page : job->pages) page->Apply();
    job->pages.clear();
  });
}

Vec2 Puzzle_Field::ScatterHalfSize(float cell_w, float cell_h, float tab_w, float tab_h, float Sx,
                                   float Sy) const {
  const float W = float(std::max(Screen::width(), 1)), H = float(std::max(Screen::height(), 1));
  const float aspect = W / H;
  // The share of the screen's height that the top bar covers.
  float bar = 0;
  if (const SceneObject* top = TopBar.get()) {
    const Rect r = UiScreenRectOf(*top);
    bar = std::clamp((H - r.y) / H, 0.0f, 0.45f);
  }
  // How far a piece reaches beyond its centre, turned or not: sideways
  // beyond the half body that the extent counts, and upwards in all.
  const float reach = std::max(cell_w, cell_h) / 2 + std::max(tab_w, tab_h);
  const float sideways = reach - cell_w / 2;
  // The view fit shows the bodies' extent at 95% of the binding side: the
  // extent is made wide enough for the screen's shape that its width binds,
  // as wide as the area of a scatter over twice the picture each way asks
  // for, and at least so wide that the 2.5% margin holds a tab (at 1/38 of
  // the width; 1/40 leaves room for rounding).
  const float area = (2 * Sx + cell_w) * (2 * Sy + cell_h);
  float width = std::sqrt(area * aspect / (1 - 2 * bar));
  width = std::max(width, 40 * sideways);
  float size = width / (1.9f * aspect);  // the fitted view's half height
  float halfX = (width - cell_w) / 2;
  if (MaxViewSize > 0 && size > MaxViewSize) {
    // The fit stops at the largest view: fill its width less a tab's reach,
    // keeping the extent wide enough that the fit still asks for that view.
    size = MaxViewSize;
    const float halfView = size * aspect;
    halfX = std::max(halfView - 1.05f * sideways, 0.951f * halfView) - cell_w / 2;
  }
  // The view is centred on the extent: the top bar's band is kept free at
  // the top, and the same band at the bottom.
  return {std::max(0.0f, halfX), std::max(0.0f, size * (1 - 2 * bar) - reach)};
}

// ---- Set-up, frame tick, draw order ----------------------------------------------

void Puzzle_Field::Awake() {
  RegisterBoardDumpSections();
  // The preview draws in a layer of its own between the background and the
  // pieces; the latest board replaces the collector of the one before.
  RegisterDrawCollector("board_preview",
                        [board = Ref<Puzzle_Field>(this)](CameraView&, std::vector<DrawItem>& world,
                                                          std::vector<ScreenItem>&) {
                          if (const Puzzle_Field* b = board.get()) b->CollectPreview(world);
                        });
}

void Puzzle_Field::Start() {
  settings = Settings::Instance();
  const bool resume = settings && settings->GetLoading();
  // A resumed game is cut again from the seed kept with it, so every piece
  // gets back the tabs and hollows it had; a new game draws a fresh seed
  // from the engine's generator.
  if (resume && settings->HasCutSeed())
    cutSeed_ = settings->GetCutSeed();
  else
    cutSeed_ = int32_t(Engine::Current().random().NextU32());
  cut_.Seed(uint64_t(uint32_t(cutSeed_)));
  CreateField();
  if (resume) LoadGAME();
  UpdMinMaxPos();
  aids_.Rebuild(sr_puzzles, Columns());
  save_.ReadUndo(history_, GetPieceCount(), settings.get(), transform().position());
  // The set-up's save is on disk before the first move: here, or in the
  // page in a frame of its own before the board is first drawn (a pause
  // before then saves as ever).
  Engine::Current().FinishBeforeDraw([board = Ref<Puzzle_Field>(this)] {
    if (Puzzle_Field* b = board.get()) {
      b->SaveGAME();
      b->FinishSaves();
    }
  });
}

void Puzzle_Field::Update() {
  // The clock runs while the picture is unfinished and the game not paused,
  // in move mode too: panning is part of solving.
  if (!IsPause && !IsEnd) playSeconds_ += double(Time::deltaTime());
  CollectSaves();
  if (IsPause) return;
  const PressInput in = PressInput::Read();
  // Pieces are taken only while the move mode allows it and the picture is
  // unfinished; a group already taken is still held and let go.
  if (IsMove && !IsEnd && in.pressed) TakeAt(in);
  MovePieces(in);
  if (!IsMove) return;
  if (!IsEnd) {
    // A cancelled gesture lets the taken group go where it is: saved as a release.
    const bool released = in.released || in.cancelled;
    if (released && history_.Pending() && !endMoveScheduled_) {
      endMoveScheduled_ = true;
      StartRoutine(EndMoveAfterTicks());
    }
    // Saved once every release of this frame is handled, after every frame tick.
    if (released && !saveScheduled_) {
      saveScheduled_ = true;
      StartRoutine(SaveAfterTicks());
    }
  }
  UpdHasEnd();
}

void Puzzle_Field::TakeAt(const PressInput& in) {
  Camera* camera = Camera::main();
  if (!camera) return;
  const Vec3 point = camera->ScreenToWorldPoint({in.pressAt.x, in.pressAt.y, 0});
  for (const ListPuzzle& lp : sr_puzzles)
    if (Puzzle_obj* po = lp.po.get(); po && po->Upd(point)) AddMovePuzzle(&po->gameObject());
  // On touch a press near a piece, with none under it, takes the nearest.
  if (in.pressFinger >= 0 && sel_puzzles.empty() && Screen::height() > 0) {
    const float worldPerPixel = 2.0f * camera->orthographicSize / float(Screen::height());
    if (Puzzle_obj* near = PlayAids::Nearest(sr_puzzles, point, MarginPixels() * worldPerPixel)) {
      near->SetDeltaMouse(point);
      AddMovePuzzle(&near->gameObject());
    }
  }
  // The hit piece drawn on top; ties keep the earlier hit.
  Puzzle_obj* taken = nullptr;
  int takenOrder = 0;
  for (const Ref<Puzzle_obj>& hit : sel_puzzles) {
    Puzzle_obj* po = hit.get();
    SpriteRenderer* body = po ? po->SR.get() : nullptr;
    if (!body) continue;
    if (!taken || body->sortingOrder > takenOrder) {
      taken = po;
      takenOrder = body->sortingOrder;
    }
  }
  if (!taken) return;
  // The move begins: an unfinished one (its release never reached the
  // board) ends first.
  if (history_.Pending()) EndMove();
  history_.Begin(sr_puzzles);
  liftFinger_ = in.pressFinger;
  UpdateSort(&taken->gameObject());
  taken->SetMove();
  ++moves_;
}

void Puzzle_Field::MovePieces(const PressInput& in) {
  // Where the taken group is held: on touch drawn (and let go) above the
  // finger that took it, so the finger does not cover it.
  Vec3 held{};
  const Vec3* point = nullptr;
  if (Camera* camera = Camera::main()) {
    Vec2 screen = in.pointer;
    if (in.pointerFinger >= 0) screen.y += TouchLift(in.pointerFinger);
    held = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    point = &held;
  }
  bool letGo = false, turned = false;
  for (const ListPuzzle& lp : sr_puzzles) {
    Puzzle_obj* po = lp.po.get();
    if (!po) continue;
    if (in.pressed) po->OnPress();
    if (in.cancelled && po->Cancel()) letGo = true;
    if (in.released && po->Release()) letGo = true;
    if (po->Follow(point)) turned = true;
    po->UpdPoints();
  }
  if (letGo) NotMove();
  if (turned) YesMove();
}

void Puzzle_Field::UpdateSort(SceneObject* ObjTop) {
  // The group raised before falls back with its tabs: a knob left at the
  // top would be drawn over the group taken now.
  for (const ListPuzzle& lp : sr_puzzles) {
    SpriteRenderer* sr = lp.sr.get();
    if (!sr || lp.go.get() == ObjTop || sr->sortingOrder != max_sort) continue;
    if (Puzzle_obj* po = lp.po.get())
      po->SetOwnOrder(old_sort);
    else
      sr->sortingOrder = old_sort;
  }
  SpriteRenderer* top = ObjTop->GetComponent<SpriteRenderer>();
  if (top->sortingOrder != max_sort) old_sort = top->sortingOrder;
  top->sortingOrder = max_sort;
  if (Puzzle_obj* po = ObjTop->GetComponent<Puzzle_obj>()) po->SetOrderId(max_sort);
  is_move_puzzle = true;
}

void Puzzle_Field::UpdHasEnd() {
  if (IsEnd) return;
  bool complete = true;
  for (const ListPuzzle& lp : sr_puzzles) {
    const Puzzle_obj* po = lp.po.get();
    if (po && !po->HasAllJoin()) {
      complete = false;
      break;
    }
  }
  IsEnd = complete;
  if (complete) {
    if (settings) settings->SetLoading(false);
    UpdMinMaxPos();
  }
}

Vec2 Puzzle_Field::GetMinPos() const {
  return Min_pos + (transform().position() - measuredAt_).xy();
}

Vec2 Puzzle_Field::GetMaxPos() const {
  return Max_pos + (transform().position() - measuredAt_).xy();
}

void Puzzle_Field::UpdMinMaxPos() {
  measuredAt_ = transform().position();
  const float M = std::numeric_limits<float>::max();
  Min_pos = {M, M};
  Max_pos = {-M, -M};
  for (const ListPuzzle& lp : sr_puzzles) {
    Puzzle_obj* po = lp.po.get();
    if (!po) continue;
    po->UpdPoints();
    if (po->pMin.x < Min_pos.x) Min_pos.x = po->pMin.x;
    if (po->pMax.x > Max_pos.x) Max_pos.x = po->pMax.x;
    if (po->pMin.y < Min_pos.y) Min_pos.y = po->pMin.y;
    if (po->pMax.y > Max_pos.y) Max_pos.y = po->pMax.y;
  }
}

void Puzzle_Field::NotMove() {
  sel_puzzles = {};
  is_move_puzzle = false;
}

void Puzzle_Field::AddMovePuzzle(SceneObject* ObjPuzzle) {
  sel_puzzles.emplace_back(ObjPuzzle ? ObjPuzzle->GetComponent<Puzzle_obj>() : nullptr);
}

int Puzzle_Field::GetPlayMilliseconds() const {
  const double ms = playSeconds_ * 1000.0;
  return ms >= double(INT32_MAX) ? INT32_MAX : int(ms);
}

float Puzzle_Field::LiftPixels() const { return Screen::MillimetresToPixels(LiftMillimetres); }

float Puzzle_Field::MarginPixels() const { return Screen::MillimetresToPixels(MarginMillimetres); }

float Puzzle_Field::TouchLift(int fingerId) const {
  return liftFinger_ >= 0 && fingerId == liftFinger_ ? LiftPixels() : 0.0f;
}

// ---- Saved game ------------------------------------------------------------------

std::string Puzzle_Field::SavePath() { return BoardSave::SavePath(); }

std::string Puzzle_Field::UndoPath() { return BoardSave::UndoPath(); }

void Puzzle_Field::OnApplicationFocus(bool /*hasFocus*/) {
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnApplicationPause(bool /*paused*/) {
  // The game may be stopped at any moment now: the save is on disk when
  // this returns.
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnDestroy() { FinishSaves(); }

Routine Puzzle_Field::SaveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame
  // tick (and after the end of the move, started before it).
  co_await WaitSeconds(0);
  saveScheduled_ = false;
  if (!IsEnd && settings) SaveGAME();
}

void Puzzle_Field::SaveGAME() {
  save_.Write(*this, settings.get());
  CollectSaves();  // a synchronous writer has written it already
}

void Puzzle_Field::LoadGAME() {
  const BoardSave::Restored restored = save_.Read(*this, settings.get());
  if (restored.oldSort) old_sort = *restored.oldSort;
  if (restored.game && settings) {
    // The clock and the moves of the game go on from where it was saved.
    restored_ = true;
    playSeconds_ = settings->GetGameTime() / 1000.0;
    moves_ = settings->GetGameMoves();
  }
}

void Puzzle_Field::CollectSaves() {
  save_.Collect(settings.get(), history_, GetPieceCount(), endMoveScheduled_);
}

void Puzzle_Field::FinishSaves() {
  save_.Finish(settings.get(), history_, GetPieceCount(), endMoveScheduled_);
}

// ---- Play aids -------------------------------------------------------------------

int Puzzle_Field::GetPlaced() const { return aids_.Placed(GetPieceCount(), IsEnd); }

Sprite::Bounds Puzzle_Field::GetPicturePlace() const {
  return aids_.PicturePlace(sr_puzzles, SizeField, transform().position().xy());
}

void Puzzle_Field::CollectPreview(std::vector<DrawItem>& world) const {
  if (!aids_.GetPreview() || sr_puzzles.empty() || !gameObject().activeInHierarchy()) return;
  aids_.CollectPreview(Sp.get(), GetPicturePlace(), world);
}

bool Puzzle_Field::CanMovePieces() const {
  return settings && !IsEnd && !IsPause && !is_move_puzzle;
}

bool Puzzle_Field::CanUndo() const { return CanMovePieces() && history_.CanUndo(); }

bool Puzzle_Field::Undo() {
  if (!CanMovePieces()) return false;
  if (history_.Pending()) EndMove();
  if (!history_.Undo(sr_puzzles, Columns())) return false;
  aids_.Rebuild(sr_puzzles, Columns());
  SaveGAME();
  return true;
}

void Puzzle_Field::EndMove() {
  endMoveScheduled_ = false;
  std::vector<std::pair<int, int>> joined;
  if (history_.End(sr_puzzles, Columns(), PlayAids::CellSize(sr_puzzles), &joined))
    for (const auto& [a, b] : joined) aids_.Join(a, b);
  if (!IsEnd) save_.WriteUndo(history_, GetPieceCount(), settings.get());
}

Routine Puzzle_Field::EndMoveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame tick.
  co_await WaitSeconds(0);
  if (endMoveScheduled_) EndMove();
}

void Puzzle_Field::MoveAsOne(const PlayAids::Targets& targets) {
  if (history_.Pending()) EndMove();
  MoveHistory::Record record;
  for (const auto& [i, world] : targets) {
    if (i < 0 || size_t(i) >= sr_puzzles.size()) continue;
    const ListPuzzle& lp = sr_puzzles[size_t(i)];
    SceneObject* go = lp.go.get();
    Puzzle_obj* po = lp.po.get();
    if (!go || !po) continue;
    record.pieces.push_back({i, MoveHistory::StateOf(lp)});
    go->transform().SetPosition(world);
    po->UpdPoints();
  }
  if (record.pieces.empty()) return;
  history_.Push(std::move(record));
  SaveGAME();
}

int Puzzle_Field::GatherEdges(Sprite::Bounds* extent) {
  if (!CanMovePieces()) return 0;
  const PlayAids::Targets targets =
      PlayAids::EdgeTargets(sr_puzzles, SizeField, GetPicturePlace(), extent);
  if (targets.empty()) return 0;
  MoveAsOne(targets);
  return int(targets.size());
}

int Puzzle_Field::FindPieces(Vec2 viewMin, Vec2 viewMax) {
  if (!CanMovePieces()) return 0;
  const PlayAids::Targets targets = PlayAids::FindTargets(sr_puzzles, viewMin, viewMax);
  if (targets.empty()) return 0;
  MoveAsOne(targets);
  return int(targets.size());
}

}  // namespace snapfit
