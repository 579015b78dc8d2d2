#pragma once
// Base of everything a Ref<T> can point at (scene objects and components),
// and Ref<T> itself: a weak reference that reads as none once its target has
// been destroyed, in every build.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/ObjectMemory.h"

namespace snapfit {

namespace detail {
// Objects deleted since the program started. A Ref that found its target
// alive when this count was N knows it still is while the count is N, and
// reads no shared count: on a large board that read is a cache miss per Ref.
inline std::atomic<uint64_t> g_objectsDeleted{0};
}  // namespace detail

class Object {
 public:
  Object() = default;
  virtual ~Object() { detail::g_objectsDeleted.fetch_add(1, std::memory_order_relaxed); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Scene objects and components live in the object memory (ObjectMemory.h).
  // The destructor is virtual, so a delete passes the size of the whole object.
  static void* operator new(std::size_t size) { return detail::AllocateObject(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    detail::FreeObject(block, size);
  }

  // Shared with every Ref to this object; released when the object is deleted.
  std::weak_ptr<void> aliveToken() const { return token_; }

 private:
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) alive_ = static_cast<const Object*>(target)->aliveToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const {
    const uint64_t deleted = detail::g_objectsDeleted.load(std::memory_order_relaxed);
    if (deleted == aliveAt_) return ptr_;
    if (alive_.expired()) return nullptr;
    aliveAt_ = deleted;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> alive_;
  // The deletion count at which the target was last seen alive (none yet).
  mutable uint64_t aliveAt_ = UINT64_MAX;
};

}  // namespace snapfit
