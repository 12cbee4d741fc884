#pragma once

#include "engine/core/coro.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, NextFrame, EndOfFrame, FixedStep };
  Kind kind = Kind::None;
  double until = 0;             // game time at which a Seconds wait has passed
  std::uint64_t frame = 0;      // frame in which the wait began
  std::uint64_t fixedStep = 0;  // fixed-step count when the wait began
};

/// A timed routine: a coroutine that runs across frames. Write a member
/// `Routine Fade() { ...; co_await WaitForSeconds(1); ... }` and start it with
/// `StartCoroutine(Fade())`.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
/// Records the wait in the suspending routine's promise; the scheduler resumes it.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the first frame whose game time is at least `seconds` past now
/// (never the current frame).
detail::WaitAwaiter WaitForSeconds(float seconds);
/// Resumes in step 5 of the next frame.
detail::WaitAwaiter NextFrame();
/// Resumes at the end of this frame, after rendering (step 8).
detail::WaitAwaiter EndOfFrame();
/// Resumes after the next fixed physics step.
detail::WaitAwaiter FixedStep();

}  // namespace engine
