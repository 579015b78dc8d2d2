#pragma once
// The pixel buffers of the last game's atlas pages, kept when their textures
// go so the next game's cut writes into memory already mapped instead of
// fresh pages from the system (whose page faults and unmapping were half a
// cut's time). Bounded by the bytes of the last game that used it; the
// buffers of a much smaller game's leftovers, and all of them on Clear, go
// back to the allocator. Any thread (textures are released on any).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace snapfit {

class PageBufferPool final {
 public:
  // The one pool the atlas pages use.
  static PageBufferPool& Shared();

  // A buffer of capacity at least `bytes`, taken from the pool, holding what
  // it held (its size as it was kept: assign to clear it); an empty one
  // without capacity when none is large enough.
  std::vector<uint8_t> Take(size_t bytes);
  // Keeps `buffer` for a later Take while the kept bytes stay within the
  // bound; otherwise it is freed.
  void Keep(std::vector<uint8_t> buffer);
  // A game whose pages take `bytes` in all has taken its buffers: what is
  // still kept is not needed by it and is freed, and the bound becomes
  // `bytes` (its pages come back when it ends).
  void StartGame(size_t bytes);
  // Frees every kept buffer (memory pressure, tests); the bound stays.
  void Clear();
  // Frees every kept buffer and keeps none that come back until the next
  // game starts (the bound becomes 0): no game follows soon.
  void Release();

  size_t keptBytes() const;
  size_t bound() const;
  // Buffers handed out by Take so far.
  uint64_t reused() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> kept_;
  size_t keptBytes_ = 0;  // capacity of kept_
  size_t bound_ = 0;
  uint64_t reused_ = 0;
};

}  // namespace snapfit
