#pragma once
// Memory for scene objects and components. A frame ticks every component in
// creation order and reads its object; on a large board those are tens of
// thousands of small blocks, and from the general heap they would lie
// between the pictures' pixel buffers, each tick a fresh cache and page
// miss. Here blocks of one size come from their own runs of memory, one
// after the other in the order they are made, so the ticks read memory
// nearly in sequence. Freed blocks are reused for the same size; the runs
// are kept for the life of the process.
//
// Under AddressSanitizer blocks come from the general heap instead, so that
// a use after delete is still reported.
#include <cstddef>

namespace snapfit::detail {

// A block of `size` bytes, aligned for any object (16 bytes). Thread safe.
void* AllocateObject(std::size_t size);
// Gives back a block from AllocateObject of the same `size`. Thread safe.
void FreeObject(void* block, std::size_t size) noexcept;

// The same memory for objects shared by the many (a piece's sprites):
// std::allocate_shared<T>(ObjectAllocator<T>{}, ...).
template <class T>
struct ObjectAllocator {
  using value_type = T;
  ObjectAllocator() = default;
  template <class U>
  ObjectAllocator(const ObjectAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateObject(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeObject(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ObjectAllocator<U>&) const {
    return true;
  }
};

}  // namespace snapfit::detail
