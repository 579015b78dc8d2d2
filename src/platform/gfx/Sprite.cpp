#include "platform/gfx/Sprite.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/ObjectMemory.h"

namespace snapfit {
namespace {
std::atomic<uint64_t> g_changes{0};
}  // namespace

uint64_t Sprite::changeCount() { return g_changes.load(std::memory_order_relaxed); }

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite::Create - no texture given; the sprite draws nothing");
  } else {
    const float tw = float(texture->width()), th = float(texture->height());
    const Rect clipped{std::clamp(rect.x, 0.0f, tw), std::clamp(rect.y, 0.0f, th), 0, 0};
    // The far edge is clamped between the clipped corner and the texture's side, so a size cannot
    // go below 0. On a texture 100 wide, x = 80 and width = 50 give an edge of 100 and a width of
    // 20.
    Rect r = clipped;
    r.width = std::clamp(rect.x + rect.width, r.x, tw) - r.x;
    r.height = std::clamp(rect.y + rect.height, r.y, th) - r.y;
    if (!(r == rect)) {
      Log::Error("Sprite::Create - rect (" + std::to_string(rect.x) + ", " +
                 std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
                 std::to_string(rect.height) + ") does not lie inside its texture of " +
                 std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                 "; using the part inside");
      rect = r;
    }
  }
  // Written as "not above 0" so that NaN is caught too.
  if (!(pixelsPerUnit > 0.0f)) {
    Log::Error("Sprite::Create - pixels per unit " + std::to_string(pixelsPerUnit) +
               " is not positive; using 100");
    pixelsPerUnit = 100.0f;
  }
  g_changes.fetch_add(1, std::memory_order_relaxed);
  // A board's sprites are read every frame (the pieces' sizes): they live
  // in the object memory, next to each other.
  return std::allocate_shared<Sprite>(detail::ObjectAllocator<Sprite>{}, PrivateTag{},
                                      std::move(texture), rect, pivot, pixelsPerUnit);
}

void Sprite::MakeStandIn(std::string source, Vec2 fullSize) {
  g_changes.fetch_add(1, std::memory_order_relaxed);
  source_ = std::move(source);
  sourceSize_ = fullSize;
  // A preview 64 wide of a picture 1024 wide takes 100 pixels per unit down to 6.25, and 64 / 6.25
  // is the same 10.24 units as 1024 / 100. Just the widths count, so the height fits when the
  // proportions match. A second call would scale again.
  if (fullSize.x > 0 && rect_.width > 0) pixelsPerUnit_ *= rect_.width / fullSize.x;
}

void Sprite::Replace(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit) {
  g_changes.fetch_add(1, std::memory_order_relaxed);
  texture_ = std::move(texture);
  rect_ = rect;
  pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  source_.clear();
  sourceSize_ = {};
}

namespace {
std::function<void(const std::shared_ptr<Sprite>&)>& StandInFetcher() {
  static std::function<void(const std::shared_ptr<Sprite>&)> fetcher;
  return fetcher;
}
}  // namespace

void Sprite::Fetch(const std::shared_ptr<Sprite>& sprite) {
  // Calling an empty std::function throws, so with no fetcher installed the request is dropped.
  if (sprite && sprite->standIn() && StandInFetcher()) StandInFetcher()(sprite);
}

void Sprite::SetStandInFetcher(std::function<void(const std::shared_ptr<Sprite>&)> fetcher) {
  StandInFetcher() = std::move(fetcher);
}

Sprite::Bounds Sprite::bounds() const {
  const Vec2 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
  // A rect of 200x100 at 100 pixels per unit with pivot (0.5, 0) is 2x1 units, from (-1, 0) to (1,
  // 1).
  const Vec2 min{-pivot_.x * size.x, -pivot_.y * size.y};
  return {min, min + size};
}

}  // namespace snapfit
