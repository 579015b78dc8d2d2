/*
 * Packs small images into tall pages by shelves and hands the pages over as textures. Reserving a
 * cell only moves shelf and page counters, with no pixels touched; writes then find their
 * destination through one lookup, which yields either the page's own buffer or, once MakeTextures
 * has run, the pixels of the texture made from it. Shelf positions are shared by all layers, while
 * buffers and textures are held per layer. Reservations come first, because a made texture keeps
 * the height its page had at that moment.
 */
#include "platform/gfx/AtlasPages.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/gfx/PageBufferPool.h"

namespace snapfit {

AtlasPages::AtlasPages(int layers, int pageWidth, int maxPageHeight, int pad)
    : layers_(std::max(layers, 1)),
      pageWidth_(std::max(pageWidth, 1)),
      maxPageHeight_(std::max(maxPageHeight, 1)),
      pad_(std::max(pad, 0)) {}

AtlasPages::Page& AtlasPages::NewPage(int width) {
  // The reference points into pages_, so it holds only until the next page is added.
  Page& page = pages_.emplace_back();
  page.width = width;
  page.layers.resize(size_t(layers_));
  page.made.resize(size_t(layers_));
  return page;
}

void AtlasPages::Grow(Page& page, int rows) { page.height = std::max(page.height, rows); }

uint8_t* AtlasPages::Pixels(Page& page, int layer) {
  std::vector<uint8_t>& pixels = page.layers[size_t(layer)];
  // The width of a page never changes, so a longer buffer only gains zeroed rows at the top and
  // rows already written keep their offsets. Growth may move the buffer: pointers from an earlier
  // call are then stale.
  pixels.resize(size_t(page.width) * size_t(page.height) * 4, 0);
  return pixels.data();
}

AtlasPages::Cell AtlasPages::Add(int w, int h) {
  if (w <= 0 || h <= 0) return Cell{};
  // With pad 1, a 10 x 6 cell takes 12 x 8. On an empty 64-wide page the first lands at x 1, y 1
  // and the next at x 13; after five the shelf stands at 60, and since 60 + 12 > 64 the sixth
  // opens a shelf at y 8.
  const int cw = w + 2 * pad_, ch = h + 2 * pad_;
  if (cw > pageWidth_ || ch > maxPageHeight_) {
    // Too large for a shared page: a page of its own.
    const int page = int(pages_.size());
    Grow(NewPage(cw), ch);
    return Cell{page, pad_, pad_, w, h};
  }
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(),
                            [&](const Shelf& s) { return s.height == ch; });
  if (shelf == shelves_.end() || shelf->x + cw > pages_[size_t(shelf->page)].width) {
    // Only the last page takes new shelves. A page made for one oversized cell never does: either
    // its width differs or its height is already past the limit.
    if (pages_.empty() || pages_.back().width != pageWidth_ ||
        pages_.back().height + ch > maxPageHeight_) {
      NewPage(pageWidth_);
    }
    Page& page = pages_.back();
    // Takes the page's height before Grow raises it, since the old top is the new shelf's bottom
    // row.
    Shelf fresh{ch, int(pages_.size()) - 1, page.height, 0};
    Grow(page, page.height + ch);
    if (shelf == shelves_.end()) {
      shelves_.push_back(fresh);
      // push_back may have moved the shelves, so the iterator is fetched again.
      shelf = shelves_.end() - 1;
    } else {
      // Kept with its final x, which ClearBetweenCells needs to find the unused end of the row.
      closed_.push_back(*shelf);
      *shelf = fresh;
    }
  }
  const Cell cell{shelf->page, shelf->x + pad_, shelf->y + pad_, w, h};
  shelf->x += cw;
  return cell;
}

AtlasPages::Page* AtlasPages::WritablePage(int layer, const Cell& cell) {
  // A cell of no area is a normal case and passes without a log entry.
  if (cell.page < 0) return nullptr;
  if (layer < 0 || layer >= layers_ || cell.page >= int(pages_.size())) {
    Log::Error("AtlasPages::Write - layer " + std::to_string(layer) + " or page " +
               std::to_string(cell.page) + " does not exist; nothing written");
    return nullptr;
  }
  return &pages_[size_t(cell.page)];
}

void AtlasPages::WriteRow(const Page& page, uint8_t* base, const Cell& cell, const uint8_t* rgba,
                          int stridePixels, int row) const {
  const size_t rowBytes = size_t(cell.w) * 4;
  // A border row repeats the cell's edge row, its border pixels included:
  // the source row is the edge row's, the border pixels repeat its ends.
  const int from = std::clamp(row, 0, cell.h - 1);
  // The row may be negative, but cell.y is at least pad_, so the sum stays at 0 or above: y 1 with
  // row -1 gives page row 0.
  uint8_t* d = base + (size_t(cell.y + row) * size_t(page.width) + size_t(cell.x)) * 4;
  const uint8_t* src = rgba + size_t(from) * size_t(stridePixels) * 4;
  std::memcpy(d, src, rowBytes);
  // The border to the left and right repeats the row's end pixels.
  for (int k = 1; k <= pad_; ++k) {
    std::memcpy(d - size_t(k) * 4, src, 4);
    std::memcpy(d + rowBytes + size_t(k - 1) * 4, src + rowBytes - 4, 4);
  }
}

void AtlasPages::Write(int layer, const Cell& cell, const uint8_t* rgba, int stridePixels) {
  WriteShelf(layer, &cell, &rgba, &stridePixels, 1);
}

void AtlasPages::WriteShelf(int layer, const Cell* cells, const uint8_t* const* rgba,
                            const int* stride, size_t count) {
  if (count == 0) return;
  // Only the first cell is checked; its page and height are then used for the whole run.
  Page* page = WritablePage(layer, cells[0]);
  if (!page) return;
  uint8_t* base = Target(*page, layer);
  if (!base) return;  // a made page destroyed since: logged
  const Cell& first = cells[0];
  // With h 6 and pad 1 this runs from -1 to 6, eight rows. A cell whose source is null is skipped
  // and keeps the pixels it had.
  for (int row = -pad_; row < first.h + pad_; ++row)
    for (size_t k = 0; k < count; ++k)
      if (rgba[k]) WriteRow(*page, base, cells[k], rgba[k], stride[k], row);
}

uint8_t* AtlasPages::Target(Page& page, int layer) {
  // The made texture has to win: its layer buffer was moved away or never filled, so writing there
  // would not reach the texture.
  Texture* made = page.made[size_t(layer)].get();
  return made ? made->sharedPixels() : Pixels(page, layer);
}

void AtlasPages::Clear(int layer, const Cell& cell) {
  if (cell.page < 0 || layer < 0 || layer >= layers_ || cell.page >= int(pages_.size())) return;
  Page& page = pages_[size_t(cell.page)];
  uint8_t* base = Target(page, layer);
  if (!base) return;
  const size_t padded = size_t(cell.w + 2 * pad_) * 4;
  for (int y = cell.y - pad_; y < cell.y + cell.h + pad_; ++y)
    std::memset(base + (size_t(y) * size_t(page.width) + size_t(cell.x - pad_)) * 4, 0, padded);
}

void AtlasPages::ClearBetweenCells(int page, uint8_t* base) const {
  const Page& p = pages_[size_t(page)];
  const size_t stride = size_t(p.width) * 4;
  // Rows no shelf lies on (a page of one large cell has none and its cell
  // covers it), and each shelf's row beyond its last cell.
  std::vector<bool> onShelf(size_t(p.height), false);
  auto clearShelf = [&](const Shelf& s) {
    if (s.page != page) return;
    for (int y = s.y; y < std::min(s.y + s.height, p.height); ++y) {
      onShelf[size_t(y)] = true;
      // Cells on a shelf touch, borders included, so the only gap is from s.x to the page's right
      // edge.
      std::memset(base + size_t(y) * stride + size_t(s.x) * 4, 0, size_t(p.width - s.x) * 4);
    }
  };
  for (const Shelf& s : closed_) clearShelf(s);
  for (const Shelf& s : shelves_) clearShelf(s);
  const bool ownPage = std::none_of(onShelf.begin(), onShelf.end(), [](bool b) { return b; });
  if (ownPage) return;
  for (int y = 0; y < p.height; ++y)
    if (!onShelf[size_t(y)]) std::memset(base + size_t(y) * stride, 0, stride);
}

std::vector<std::shared_ptr<Texture>> AtlasPages::TakeTextures(int layer, const std::string& name) {
  std::vector<std::shared_ptr<Texture>> out;
  if (layer < 0 || layer >= layers_) return out;
  out.reserve(pages_.size());
  for (size_t p = 0; p < pages_.size(); ++p) {
    Page& page = pages_[p];
    // The buffer is moved out, not copied, so the page no longer holds this layer's pixels
    // afterwards.
    auto texture =
        Texture::FromRgba(page.width, page.height, std::move(page.layers[size_t(layer)]));
    texture->name = name + " " + std::to_string(p);
    out.push_back(std::move(texture));
  }
  return out;
}

void AtlasPages::GiveZeroedBuffers(std::vector<std::vector<uint8_t>> buffers) {
  // Replaces any buffers still left from an earlier call.
  spares_ = std::move(buffers);
}

std::vector<std::shared_ptr<Texture>> AtlasPages::MakeTextures(int layer, const std::string& name,
                                                               bool everyCellWritten) {
  std::vector<std::shared_ptr<Texture>> out;
  if (layer < 0 || layer >= layers_) return out;
  out.reserve(pages_.size());
  // Textures are added in page order, so a cell's page number is also its index in the result.
  for (size_t p = 0; p < pages_.size(); ++p) {
    Page& page = pages_[p];
    std::vector<uint8_t>& written = page.layers[size_t(layer)];
    const size_t bytes = size_t(page.width) * size_t(page.height) * 4;
    // Compares capacity, not size, so that the resize below fits without allocating again.
    const auto spare = std::find_if(spares_.begin(), spares_.end(),
                                    [bytes](const auto& b) { return b.capacity() >= bytes; });
    std::shared_ptr<Texture> texture;
    std::vector<uint8_t> kept;
    if (written.empty() && spare != spares_.end()) {
      std::vector<uint8_t> zeros = std::move(*spare);
      // A taken buffer leaves the list, so no other page or layer can receive it too.
      spares_.erase(spare);
      zeros.resize(bytes, 0);
      texture = Texture::FromRgba(page.width, page.height, std::move(zeros));
    } else if (written.empty() && (kept = PageBufferPool::Shared().Take(bytes)).capacity() > 0) {
      // A page of an earlier atlas: its memory mapped already, cleared here
      // (only between the cells when the writes cover them).
      if (everyCellWritten) {
        kept.resize(bytes);  // what it held stays where the cells go
        ClearBetweenCells(int(p), kept.data());
      } else {
        kept.assign(bytes, 0);
      }
      texture = Texture::FromRgba(page.width, page.height, std::move(kept));
    } else if (written.empty()) {
      texture = Texture::Create(page.width, page.height);
    } else {  // written before: those pixels (applied already)
      // The page may have grown since its last write; this brings the buffer to the full height
      // the texture is made with.
      Pixels(page, layer);
      texture = Texture::FromRgba(page.width, page.height, std::move(written));
      written = {};
    }
    texture->name = name + " " + std::to_string(p);
    texture->KeepPixelsForReuse();
    // The page keeps a share of the texture, through which Target finds its pixels for later
    // writes.
    page.made[size_t(layer)] = texture;
    out.push_back(std::move(texture));
  }
  return out;
}

}  // namespace snapfit
