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
  Page& page = pages_.emplace_back();
  page.width = width;
  page.layers.resize(size_t(layers_));
  page.made.resize(size_t(layers_));
  return page;
}

void AtlasPages::Grow(Page& page, int rows) { page.height = std::max(page.height, rows); }

uint8_t* AtlasPages::Pixels(Page& page, int layer) {
  std::vector<uint8_t>& pixels = page.layers[size_t(layer)];
  pixels.resize(size_t(page.width) * size_t(page.height) * 4, 0);
  return pixels.data();
}

AtlasPages::Cell AtlasPages::Add(int w, int h) {
  if (w <= 0 || h <= 0) return Cell{};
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
    if (pages_.empty() || pages_.back().width != pageWidth_ ||
        pages_.back().height + ch > maxPageHeight_) {
      NewPage(pageWidth_);
    }
    Page& page = pages_.back();
    Shelf fresh{ch, int(pages_.size()) - 1, page.height, 0};
    Grow(page, page.height + ch);
    if (shelf == shelves_.end()) {
      shelves_.push_back(fresh);
      shelf = shelves_.end() - 1;
    } else {
      *shelf = fresh;
    }
  }
  const Cell cell{shelf->page, shelf->x + pad_, shelf->y + pad_, w, h};
  shelf->x += cw;
  return cell;
}

void AtlasPages::Write(int layer, const Cell& cell, const uint8_t* rgba, int stridePixels) {
  if (cell.page < 0 || !rgba) return;
  if (layer < 0 || layer >= layers_ || cell.page >= int(pages_.size())) {
    Log::Error("AtlasPages::Write - layer " + std::to_string(layer) + " or page " +
               std::to_string(cell.page) + " does not exist; nothing written");
    return;
  }
  Page& page = pages_[size_t(cell.page)];
  Texture* made = page.made[size_t(layer)].get();
  uint8_t* base = made ? made->sharedPixels() : Pixels(page, layer);
  if (!base) return;  // a made page destroyed since: logged
  const size_t rowBytes = size_t(cell.w) * 4;
  const size_t pageStride = size_t(page.width) * 4;
  auto row = [&](int y) { return base + size_t(y) * pageStride + size_t(cell.x) * 4; };
  for (int j = 0; j < cell.h; ++j) {
    uint8_t* d = row(cell.y + j);
    std::memcpy(d, rgba + size_t(j) * size_t(stridePixels) * 4, rowBytes);
    // The border to the left and right repeats the row's end pixels.
    for (int k = 1; k <= pad_; ++k) {
      std::memcpy(d - size_t(k) * 4, d, 4);
      std::memcpy(d + rowBytes + size_t(k - 1) * 4, d + rowBytes - 4, 4);
    }
  }
  // The border below and above repeats the bottom and top rows, corners included.
  const size_t padded = rowBytes + size_t(pad_) * 8;
  for (int k = 1; k <= pad_; ++k) {
    std::memcpy(row(cell.y - k) - size_t(pad_) * 4, row(cell.y) - size_t(pad_) * 4, padded);
    std::memcpy(row(cell.y + cell.h - 1 + k) - size_t(pad_) * 4,
                row(cell.y + cell.h - 1) - size_t(pad_) * 4, padded);
  }
}

std::vector<std::shared_ptr<Texture>> AtlasPages::TakeTextures(int layer, const std::string& name) {
  std::vector<std::shared_ptr<Texture>> out;
  if (layer < 0 || layer >= layers_) return out;
  out.reserve(pages_.size());
  for (size_t p = 0; p < pages_.size(); ++p) {
    Page& page = pages_[p];
    auto texture =
        Texture::FromRgba(page.width, page.height, std::move(page.layers[size_t(layer)]));
    texture->name = name + " " + std::to_string(p);
    out.push_back(std::move(texture));
  }
  return out;
}

void AtlasPages::GiveZeroedBuffers(std::vector<std::vector<uint8_t>> buffers) {
  spares_ = std::move(buffers);
}

std::vector<std::shared_ptr<Texture>> AtlasPages::MakeTextures(int layer, const std::string& name) {
  std::vector<std::shared_ptr<Texture>> out;
  if (layer < 0 || layer >= layers_) return out;
  out.reserve(pages_.size());
  for (size_t p = 0; p < pages_.size(); ++p) {
    Page& page = pages_[p];
    std::vector<uint8_t>& written = page.layers[size_t(layer)];
    const size_t bytes = size_t(page.width) * size_t(page.height) * 4;
    const auto spare = std::find_if(spares_.begin(), spares_.end(),
                                    [bytes](const auto& b) { return b.capacity() >= bytes; });
    std::shared_ptr<Texture> texture;
    std::vector<uint8_t> kept;
    if (written.empty() && spare != spares_.end()) {
      std::vector<uint8_t> zeros = std::move(*spare);
      spares_.erase(spare);
      zeros.resize(bytes, 0);
      texture = Texture::FromRgba(page.width, page.height, std::move(zeros));
    } else if (written.empty() && (kept = PageBufferPool::Shared().Take(bytes)).capacity() > 0) {
      // A page of an earlier atlas: its memory mapped already, cleared here.
      kept.resize(bytes, 0);
      texture = Texture::FromRgba(page.width, page.height, std::move(kept));
    } else if (written.empty()) {
      texture = Texture::Create(page.width, page.height);
    } else {  // written before: those pixels (applied already)
      Pixels(page, layer);
      texture = Texture::FromRgba(page.width, page.height, std::move(written));
      written = {};
    }
    texture->name = name + " " + std::to_string(p);
    texture->KeepPixelsForReuse();
    page.made[size_t(layer)] = texture;
    out.push_back(std::move(texture));
  }
  return out;
}

}  // namespace snapfit
