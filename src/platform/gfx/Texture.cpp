/*
 * Holds a texture's pixels on the CPU, four bytes each, and tracks when renderers must look at
 * them again. Writes go to pixels_, while applied_ is what a renderer reads; Apply makes the two
 * the same buffer and raises the version, and the next SetPixels splits them by copying. Once a
 * renderer reports the upload through Uploaded, the memory can be given up, and later reads or
 * writes fetch it again through the reload function. Counters and release logs shared by all
 * textures tell renderers of changes and of ids that are gone.
 */
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/gfx/PageBufferPool.h"

namespace snapfit {
namespace {

std::atomic<uint64_t> g_nextId{1};
// Raised when a texture is made, applied, destroyed or given another filter. SetPixels leaves it
// alone, as its writes stay out of applied_ until Apply.
std::atomic<uint64_t> g_changes{0};
// Living textures whose pixels were given up: raised in Uploaded, lowered by a successful reload
// or by the destructor.
std::atomic<int> g_releasedAlive{0};

// The release logs that exist; their count is read without the lock so
// that a texture freed while no renderer listens costs one atomic load.
std::mutex g_logsMutex;
std::vector<Texture::ReleaseLog*> g_logs;
std::atomic<int> g_logCount{0};

std::string Describe(const Texture& t) {
  std::string s = "texture";
  if (!t.name.empty()) s += " \"" + t.name + "\"";
  s += " (" + std::to_string(t.width()) + "x" + std::to_string(t.height()) + ")";
  return s;
}

}  // namespace

// Both pointers share one zeroed buffer from the start, so the first SetPixels makes a copy.
Texture::Texture(PrivateTag, int w, int h)
    : width_(w < 0 ? 0 : w), height_(h < 0 ? 0 : h), id_(g_nextId.fetch_add(1)) {
  pixels_ = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_) * 4, 0);
  applied_ = pixels_;
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

// Takes the buffer over without checking it: the caller must have matched its size to w * h * 4,
// as FromRgba does.
Texture::Texture(PrivateTag, int w, int h, std::vector<uint8_t>&& pixels)
    : width_(w), height_(h), id_(g_nextId.fetch_add(1)) {
  pixels_ = std::make_shared<std::vector<uint8_t>>(std::move(pixels));
  applied_ = pixels_;
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

// A texture already destroyed has logged its id in Destroy, so it is not logged twice.
Texture::~Texture() {
  if (pixelsReleased_) g_releasedAlive.fetch_sub(1, std::memory_order_relaxed);
  if (!destroyed_) NoteReleased();
  ReleasePixels();
}

void Texture::ReleasePixels() {
  // Dropping the second reference first lets the use count fall to 1. Otherwise a fully applied
  // texture would count 2 and its buffer would never reach the pool.
  if (applied_ == pixels_) applied_.reset();
  if (keepPixels_ && pixels_ && pixels_.use_count() == 1)
    PageBufferPool::Shared().Keep(std::move(*pixels_));
  pixels_.reset();
  applied_.reset();
}

// Must run while id_ is still readable, and takes the lock because textures may be freed on any
// thread.
void Texture::NoteReleased() const {
  if (g_logCount.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard<std::mutex> lock(g_logsMutex);
  for (ReleaseLog* log : g_logs) log->ids_.push_back(id_);
}

Texture::ReleaseLog::ReleaseLog() {
  std::lock_guard<std::mutex> lock(g_logsMutex);
  g_logs.push_back(this);
  g_logCount.fetch_add(1);
}

// Leaving the list under the lock means NoteReleased cannot be writing to this log while it goes
// away.
Texture::ReleaseLog::~ReleaseLog() {
  std::lock_guard<std::mutex> lock(g_logsMutex);
  std::erase(g_logs, this);
  g_logCount.fetch_sub(1);
}

// Hands over the ids and leaves the log empty, so each id is seen once per log.
std::vector<uint64_t> Texture::ReleaseLog::Take() {
  std::lock_guard<std::mutex> lock(g_logsMutex);
  return std::exchange(ids_, {});
}

namespace {
std::atomic<int> g_maxSide{4096};
}  // namespace

int Texture::MaxSide() { return g_maxSide.load(); }
void Texture::SetMaxSide(int side) { g_maxSide = side > 0 ? side : 4096; }

std::shared_ptr<Texture> Texture::Create(int w, int h) {
  if (w < 0 || h < 0) {
    Log::Error("Texture::Create - negative size " + std::to_string(w) + "x" + std::to_string(h) +
               "; making the texture with the negative side as 0");
  }
  return std::make_shared<Texture>(PrivateTag{}, w, h);
}

// A buffer of the right size is moved in, which avoids clearing and then replacing a zeroed one.
std::shared_ptr<Texture> Texture::FromRgba(int w, int h, std::vector<uint8_t> rowsFromBottom) {
  if (w >= 0 && h >= 0 && rowsFromBottom.size() == size_t(w) * size_t(h) * 4) {
    auto t = std::make_shared<Texture>(PrivateTag{}, w, h, std::move(rowsFromBottom));
    t->Apply();
    return t;
  }
  auto t = Create(w, h);
  if (rowsFromBottom.size() != t->pixels_->size()) {
    Log::Error("Texture::FromRgba - " + std::to_string(rowsFromBottom.size()) + " bytes for " +
               Describe(*t) + ", which needs " + std::to_string(t->pixels_->size()) +
               "; the texture stays transparent black");
  } else {
    // Reached when a negative side was clamped and the bytes fit the clamped size: -1 x 4 with an
    // empty buffer becomes a valid 0 x 4 texture.
    t->pixels_ = std::make_shared<std::vector<uint8_t>>(std::move(rowsFromBottom));
  }
  t->Apply();
  return t;
}

// For example 0.5 gives 127.5 + 0.5 = 128, and anything at or below 0 gives 0.
uint8_t Texture::ToByte(float c) {
  // In double the product and the added half are exact for every float, so
  // this is round-half-up of the true value.
  if (!(c > 0.0f)) return 0;  // also NaN
  if (c >= 1.0f) return 255;
  return static_cast<uint8_t>(std::floor(static_cast<double>(c) * 255.0 + 0.5));
}

// Gate for every block read and write; when it returns true, pixels_ is loaded and the block lies
// inside. `have` counts the entries given and `per` the entries per pixel, so a 2x3 block of bytes
// needs 2 * 3 * 4 = 24. Reads pass size_t(-1) to skip that test, and surplus entries are accepted.
bool Texture::CheckBlock(const char* op, int x, int y, int w, int h, size_t have,
                         size_t per) const {
  if (destroyed_) {
    Log::Error(std::string("Texture::") + op + " - " + Describe(*this) +
               " was destroyed; nothing read or written");
    return false;
  }
  if (!ReloadPixels()) {
    Log::Error(std::string("Texture::") + op + " - " + Describe(*this) +
               " gave its pixels up once the GPU held them; nothing read or written");
    return false;
  }
  if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) {
    Log::Error(std::string("Texture::") + op + " - block at (" + std::to_string(x) + ", " +
               std::to_string(y) + ") of " + std::to_string(w) + "x" + std::to_string(h) +
               " does not lie inside " + Describe(*this) + "; nothing read or written");
    return false;
  }
  if (have != size_t(-1) && have < size_t(w) * size_t(h) * per) {
    Log::Error(std::string("Texture::") + op + " - " + std::to_string(have / per) +
               " pixels given for a block of " + std::to_string(w) + "x" + std::to_string(h) +
               " in " + Describe(*this) + "; nothing written");
    return false;
  }
  return true;
}

// Copy on write: while applied_ shares the buffer the count is above 1, and the copy keeps
// unapplied edits from the renderer. Later writes reuse that copy until the next Apply. Call it
// after CheckBlock, which makes sure pixels_ is there.
uint8_t* Texture::Writable() {
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<uint8_t>>(*pixels_);
  return pixels_->data();
}

std::vector<Color> Texture::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
  std::vector<Color> out;
  if (!CheckBlock("GetPixels", x, y, w, h, size_t(-1), 1)) {
    // A refused read still returns as many entries as were asked for, so callers can index the
    // result.
    out.resize(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0));
    return out;
  }
  out.resize(size_t(w) * size_t(h));
  const uint8_t* src = pixels_->data();
  Color* dst = out.data();
  for (int row = 0; row < h; ++row) {
    // Start of the row in bytes: in a texture 10 wide, x 2 and y 3 give (3 * 10 + 2) * 4 = 128.
    const uint8_t* p = src + (size_t(y + row) * size_t(width_) + size_t(x)) * 4;
    for (int col = 0; col < w; ++col, p += 4) {
      *dst++ = {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
    }
  }
  return out;
}

void Texture::SetPixels(const std::vector<Color>& colors) {
  SetPixels(0, 0, width_, height_, colors);
}

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
  if (!CheckBlock("SetPixels", x, y, w, h, colors.size(), 1)) return;
  uint8_t* base = Writable();
  const Color* src = colors.data();
  for (int row = 0; row < h; ++row) {
    uint8_t* p = base + (size_t(y + row) * size_t(width_) + size_t(x)) * 4;
    for (int col = 0; col < w; ++col, ++src, p += 4) {
      p[0] = ToByte(src->r);
      p[1] = ToByte(src->g);
      p[2] = ToByte(src->b);
      p[3] = ToByte(src->a);
    }
  }
}

std::vector<uint8_t> Texture::GetPixels32() const { return GetPixels32(0, 0, width_, height_); }

std::vector<uint8_t> Texture::GetPixels32(int x, int y, int w, int h) const {
  std::vector<uint8_t> out;
  if (!CheckBlock("GetPixels32", x, y, w, h, size_t(-1), 4)) {
    out.resize(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4);
    return out;
  }
  out.resize(size_t(w) * size_t(h) * 4);
  const size_t rowBytes = size_t(w) * 4;
  if (rowBytes == 0) return out;  // an empty block: nothing to copy (and no data pointer)
  for (int row = 0; row < h; ++row) {
    std::memcpy(out.data() + size_t(row) * rowBytes,
                pixels_->data() + (size_t(y + row) * size_t(width_) + size_t(x)) * 4, rowBytes);
  }
  return out;
}

void Texture::SetPixels32(const std::vector<uint8_t>& rgba) {
  SetPixels32(0, 0, width_, height_, rgba);
}

void Texture::SetPixels32(int x, int y, int w, int h, const std::vector<uint8_t>& rgba) {
  if (!CheckBlock("SetPixels32", x, y, w, h, rgba.size(), 4)) return;
  const size_t rowBytes = size_t(w) * 4;
  if (rowBytes == 0 || h <= 0) return;
  uint8_t* base = Writable();
  for (int row = 0; row < h; ++row) {
    std::memcpy(base + (size_t(y + row) * size_t(width_) + size_t(x)) * 4,
                rgba.data() + size_t(row) * rowBytes, rowBytes);
  }
}

int Texture::releasedAlive() { return g_releasedAlive.load(std::memory_order_relaxed); }

uint64_t Texture::changeCount() { return g_changes.load(std::memory_order_relaxed); }

// The version stays, since no pixel changed; only the change count tells renderers to look again.
void Texture::SetFilterMode(FilterMode mode) {
  if (mode == filterMode_) return;
  filterMode_ = mode;
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

void Texture::Apply() {
  if (destroyed_ || !ReloadPixels()) {
    Log::Error("Texture::Apply - " + Describe(*this) + " was destroyed; nothing applied");
    return;
  }
  // Shares the buffer instead of copying it; the copy is put off until the next write.
  applied_ = pixels_;
  ++version_;
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

void Texture::ReleasePixelsOnceUploaded(std::function<std::vector<uint8_t>()> reload) {
  releaseOnceUploaded_ = true;
  reload_ = std::move(reload);
  // The upload may already have happened, in which case the pixels go right away.
  ReleaseIfUploaded();
}

void Texture::ReleaseIfUploaded() {
  if (version_ > 0 && uploadedVersion_ == version_) Uploaded();
}

void Texture::Uploaded() {
  uploadedVersion_ = version_;
  // If applied_ differs from pixels_, there are edits the upload did not include, and releasing
  // would lose them.
  if (!releaseOnceUploaded_ || destroyed_ || pixelsReleased_ || applied_ != pixels_) return;
  // To the allocator, not the pool: the memory is wanted back during the game.
  pixelsReleased_ = true;
  g_releasedAlive.fetch_add(1, std::memory_order_relaxed);
  pixels_.reset();
  applied_.reset();
}

// True when pixels_ can be used. A failed reload leaves pixelsReleased_ set, so the next access
// tries again. After a successful one the release setting still stands, and the next Uploaded
// gives the pixels up again.
bool Texture::ReloadPixels() const {
  if (!pixelsReleased_) return !destroyed_;
  if (!reload_) return false;
  std::vector<uint8_t> again = reload_();
  if (again.size() != size_t(width_) * size_t(height_) * 4) {
    Log::Error("Texture::ReloadPixels - " + Describe(*this) + " could not be had again (" +
               std::to_string(again.size()) + " bytes); it reads as transparent black");
    return false;
  }
  pixels_ = std::make_shared<std::vector<uint8_t>>(std::move(again));
  applied_ = pixels_;
  pixelsReleased_ = false;
  g_releasedAlive.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

// May be called again: the id is logged only the first time. The object itself lives on, and block
// reads and writes are then refused.
void Texture::Destroy() {
  g_changes.fetch_add(1, std::memory_order_relaxed);
  if (!destroyed_) NoteReleased();
  destroyed_ = true;
  ReleasePixels();
}

// Shows the working pixels, unapplied edits included. The next SetPixels may move them to another
// buffer, so fetch the pointer again after a write.
const uint8_t* Texture::data() const {
  ReloadPixels();
  return pixels_ ? pixels_->data() : nullptr;
}

// Unlike Writable this makes no copy, so while applied_ shares the buffer the bytes written show
// there at once. Apply is still needed to raise the version.
uint8_t* Texture::sharedPixels() {
  if (destroyed_ || !ReloadPixels()) {
    Log::Error("Texture::sharedPixels - " + Describe(*this) + " was destroyed; nothing written");
    return nullptr;
  }
  return pixels_->data();
}

// Never reloads, so it is null once the pixels were given up or the texture destroyed.
const uint8_t* Texture::appliedData() const { return applied_ ? applied_->data() : nullptr; }

}  // namespace snapfit
