/*
 * Hands out small blocks from one process-wide pool guarded by a mutex. AllocateObject and
 * FreeObject send sizes above 2048 bytes to the global heap and the rest to Pool, which picks a
 * size class from the byte count. A block carries no header, so freeing needs the size it was
 * allocated with to find the same class again. With SNAPFIT_OBJECTS_FROM_HEAP defined, both go
 * straight to operator new and delete.
 */
#include "platform/core/ObjectMemory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SNAPFIT_OBJECTS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNAPFIT_OBJECTS_FROM_HEAP 1
#endif
#endif

namespace snapfit::detail {

#if defined(SNAPFIT_OBJECTS_FROM_HEAP)

void* AllocateObject(std::size_t size) { return ::operator new(size); }
void FreeObject(void* block, std::size_t /*size*/) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGrain = 16;         // size classes step and alignment
constexpr std::size_t kLargest = 2048;     // larger blocks come from the heap
constexpr std::size_t kRunBytes = 256 * 1024;

// Lives inside the freed block itself, so the free list needs no memory of its own.
struct FreeBlock {
  FreeBlock* next;
};

class Pool {
 public:
  void* Allocate(std::size_t size) {
    // Rounds up to whole grains: 16 bytes give class 1, 17 give class 2, and 2048 give class 128,
    // the last index of classes_.
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    std::lock_guard lock(mutex_);
    SizeClass& c = classes_[cls];
    if (c.free) {
      FreeBlock* b = c.free;
      c.free = b->next;
      return b;
    }
    const std::size_t bytes = cls * kGrain;
    // A tail too short for one block is given up: a run holds 5461 blocks of 48 bytes and leaves
    // 16 bytes over.
    if (c.left < bytes) {
      runs_.push_back(std::make_unique<Run>());
      c.next = runs_.back()->bytes;
      c.left = kRunBytes;
    }
    void* b = c.next;
    c.next += bytes;
    c.left -= bytes;
    return b;
  }

  void Free(void* block, std::size_t size) noexcept {
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    std::lock_guard lock(mutex_);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = classes_[cls].free;
    classes_[cls].free = b;
  }

 private:
  struct Run {
    alignas(kGrain) unsigned char bytes[kRunBytes];
  };
  struct SizeClass {
    FreeBlock* free = nullptr;
    unsigned char* next = nullptr;
    std::size_t left = 0;
  };
  std::mutex mutex_;
  SizeClass classes_[kLargest / kGrain + 1];
  std::vector<std::unique_ptr<Run>> runs_;
};

// Never destroyed: objects of scenes still alive at exit give their blocks
// back after static destruction may have begun.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void* AllocateObject(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  return ThePool().Allocate(size);
}

void FreeObject(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator delete(block);
  ThePool().Free(block, size);
}

#endif

}  // namespace snapfit::detail
