/*
 * Recycles byte buffers within a bound that StartGame sets: Keep takes a buffer in, Take moves one
 * out. One mutex guards the list, its byte total, the bound and the reuse count. Bytes are counted
 * by capacity, the memory really held.
 */
#include "platform/gfx/PageBufferPool.h"

#include <algorithm>

namespace snapfit {

PageBufferPool& PageBufferPool::Shared() {
  static PageBufferPool pool;
  return pool;
}

std::vector<uint8_t> PageBufferPool::Take(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The smallest that fits, so the large ones stay for the large pages.
  auto best = kept_.end();
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (it->capacity() >= bytes && (best == kept_.end() || it->capacity() < best->capacity()))
      best = it;
  if (best == kept_.end()) return {};
  // With 4, 8 and 16 MB kept, a request for 6 gets the 8, still with its old size and contents.
  std::vector<uint8_t> out = std::move(*best);
  kept_.erase(best);
  keptBytes_ -= out.capacity();
  ++reused_;
  return out;
}

void PageBufferPool::Keep(std::vector<uint8_t> buffer) {
  std::vector<uint8_t> freed;  // freed outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  if (buffer.capacity() == 0 || keptBytes_ + buffer.capacity() > bound_) {
    freed = std::move(buffer);
    return;
  }
  keptBytes_ += buffer.capacity();
  kept_.push_back(std::move(buffer));
}

void PageBufferPool::StartGame(size_t bytes) {
  // Declared before the lock, so destroyed after it: the memory is freed with the mutex released.
  std::vector<std::vector<uint8_t>> freed;
  std::lock_guard<std::mutex> lock(mutex_);
  freed.swap(kept_);
  keptBytes_ = 0;
  bound_ = bytes;
}

void PageBufferPool::Clear() {
  std::vector<std::vector<uint8_t>> freed;
  std::lock_guard<std::mutex> lock(mutex_);
  freed.swap(kept_);
  keptBytes_ = 0;
}

// A bound of 0 also makes Keep turn later buffers away; Clear leaves the bound alone.
void PageBufferPool::Release() { StartGame(0); }

size_t PageBufferPool::keptBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keptBytes_;
}

size_t PageBufferPool::bound() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bound_;
}

uint64_t PageBufferPool::reused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reused_;
}

}  // namespace snapfit
