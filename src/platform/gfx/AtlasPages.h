#pragma once
// Atlas pages: many small images packed into a few large textures, so that
// the sprites cut from them share their textures and the renderers draw them
// in long batches with a handful of uploads.
//
// The pages come in parallel layers (for instance a picture and its mask):
// a cell is reserved once and has the same place in every layer, so one
// texture coordinate reads the same cell of each. Cells lie on shelves, one
// open shelf per cell height; a page is as wide as asked and grows upwards
// to at most its height limit, then a new page starts.
//
// A page's memory is allocated at its first write, as high as its shelves
// reach then: reserve every cell before writing any, and each page is
// allocated once (later reservations still work, at the cost of a copy).
//
// Each cell keeps a border of `pad` pixels that repeats its edge pixels: a
// sample that strays a hair past the cell's edge (rounding in a GPU's
// interpolation) reads what clamping a texture of the cell alone would read,
// never a neighbouring cell.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Texture.h"

namespace snapfit {

class AtlasPages final {
 public:
  // The inner rectangle of a cell in its page, border excluded; page -1 for
  // a cell of no area (nothing is stored for it).
  struct Cell {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
  };

  // `layers` parallel atlases (at least 1) of pages `pageWidth` pixels wide
  // and at most `maxPageHeight` high; a cell wider or higher than that gets a
  // page of its own size.
  AtlasPages(int layers, int pageWidth, int maxPageHeight, int pad);

  // Reserves a w x h cell in every layer; its pixels start transparent black.
  Cell Add(int w, int h);
  // Writes the cell's pixels in `layer` from `rgba` (4 bytes a pixel, rows
  // from the bottom, `stridePixels` pixels from one row to the next) and
  // repeats its edge pixels into the border.
  void Write(int layer, const Cell& cell, const uint8_t* rgba, int stridePixels);

  // The pages of `layer` as applied textures, named `name` plus the page
  // number, each as high as its shelves reach. Call once per layer, after
  // the last Add and Write of that layer.
  std::vector<std::shared_ptr<Texture>> TakeTextures(int layer, const std::string& name);
  // The same before the writes: the pages of `layer` as textures now,
  // transparent black; the layer's later Writes go straight into their
  // pixels (Texture::sharedPixels, no second copy of a page), and the
  // caller applies them once it has written them, so the sprites cut from
  // them can be made before their pixels are.
  // Call once per layer, after the last Add, instead of TakeTextures.
  // `everyCellWritten`: the caller writes (Write or Clear) every cell of the
  // layer, border included, before it applies the pages; then a buffer an
  // earlier atlas left is cleared only between the cells, not where the
  // writes will go (the same bytes once they are done, in less time).
  std::vector<std::shared_ptr<Texture>> MakeTextures(int layer, const std::string& name,
                                                     bool everyCellWritten = false);
  // Write for each of `count` cells that lie side by side on one shelf (the
  // same page, bottom row and height), cell k from rgba[k] with stride[k]:
  // row by row across them, so the writes run through the page's memory in
  // order. The same bytes as a Write of each.
  void WriteShelf(int layer, const Cell* cells, const uint8_t* const* rgba, const int* stride,
                  size_t count);
  // Clears the cell's pixels in `layer`, border included, to transparent black.
  void Clear(int layer, const Cell& cell);
  // Zeroed buffers (every byte 0 up to their size) MakeTextures takes for
  // its pages instead of allocating and clearing them: made ahead of time,
  // a large page costs its frame nothing. A page takes the first one with
  // room enough (its size fitted to the page, cleared where it grows);
  // pages that find none take a buffer an earlier atlas left in
  // PageBufferPool::Shared() (cleared), or else allocate. The made pages'
  // buffers go back to that pool when their textures go.
  void GiveZeroedBuffers(std::vector<std::vector<uint8_t>> buffers);

  int pageCount() const { return int(pages_.size()); }
  int pageWidth(int page) const { return pages_[size_t(page)].width; }
  int pageHeight(int page) const { return pages_[size_t(page)].height; }

 private:
  struct Shelf {
    int height = 0;  // cell height with its border
    int page = 0;
    int y = 0;  // bottom row of the shelf
    int x = 0;  // next free column
  };
  struct Page {
    int width = 0;
    int height = 0;                            // rows in use
    std::vector<std::vector<uint8_t>> layers;  // empty until written
    std::vector<std::shared_ptr<Texture>> made;  // by layer: MakeTextures' pages
  };

  // A new page of `width`, the last of the list.
  Page& NewPage(int width);
  // Makes `page` at least `rows` rows high (its memory follows at the next write).
  void Grow(Page& page, int rows);
  // The pixels of `layer` of `page`, allocated or extended to the page's height.
  uint8_t* Pixels(Page& page, int layer);
  // The page of a write of `layer` to `cell`, or null (logged where wrong).
  Page* WritablePage(int layer, const Cell& cell);
  // Copies row `row` (0 the bottom, -pad or h+pad-1 the border's) of `cell`
  // whose pixels start at `base`: the border's rows repeat the cell's edge rows.
  void WriteRow(const Page& page, uint8_t* base, const Cell& cell, const uint8_t* rgba,
                int stridePixels, int row) const;
  // The pixels a Write of `layer` to a cell of `page` goes to (null: nowhere).
  uint8_t* Target(Page& page, int layer);
  // Clears the parts of the page `page` (its pixels at `base`) that no cell covers.
  void ClearBetweenCells(int page, uint8_t* base) const;

  int layers_ = 1;
  int pageWidth_ = 1;
  int maxPageHeight_ = 1;
  int pad_ = 0;
  std::vector<Page> pages_;
  std::vector<Shelf> shelves_;  // the open shelf of each cell height
  std::vector<Shelf> closed_;   // shelves full up, their cells ending at x
  std::vector<std::vector<uint8_t>> spares_;  // GiveZeroedBuffers' buffers not taken yet
};

}  // namespace snapfit
