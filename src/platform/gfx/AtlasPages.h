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
  std::vector<std::shared_ptr<Texture>> MakeTextures(int layer, const std::string& name);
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

  int layers_ = 1;
  int pageWidth_ = 1;
  int maxPageHeight_ = 1;
  int pad_ = 0;
  std::vector<Page> pages_;
  std::vector<Shelf> shelves_;  // the open shelf of each cell height
  std::vector<std::vector<uint8_t>> spares_;  // GiveZeroedBuffers' buffers not taken yet
};

}  // namespace snapfit
