#pragma once
// Timed sequences as C++20 coroutines. A component starts one with
// StartRoutine(MyRoutine()); inside, `co_await WaitSeconds{1}` waits game
// time and `co_await NextFrame()` waits one frame. The engine resumes waiting
// sequences once per frame, after the frame ticks; a sequence ends with its
// owner's scene object.
#include <exception>
#include <utility>
#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ before 14 (the browser build's) has the coroutine types only under
// std::experimental; clang finds them there too.
#include <experimental/coroutine>
#endif

namespace snapfit {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class Routine {
 public:
  struct promise_type {
    double wakeTime = 0;   // game time at which a WaitSeconds ends
    long wakeFrame = -1;   // frame number at which a NextFrame ends
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

// Awaitable: resume once `seconds` of game time have passed.
struct WaitSeconds {
  // A constructor, not an aggregate: clang 14 has no parenthesised
  // aggregate initialisation, and callers write WaitSeconds(1).
  constexpr explicit WaitSeconds(float s) noexcept : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Awaitable: resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace snapfit
