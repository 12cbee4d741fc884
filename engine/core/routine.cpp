/*
 * Builds the awaiters a routine suspends on: Make stamps the current runtime's clock into a
 * RoutineWait, and await_suspend copies that into the promise for the scheduler to read.
 */
#include "engine/core/routine.h"

#include "engine/core/runtime.h"

namespace engine {
namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = wait; }
}  // namespace detail

namespace {
detail::WaitAwaiter Make(RoutineWait::Kind kind, float seconds = 0) {
  RoutineWait wait;
  wait.kind = kind;
  if (Runtime* runtime = Runtime::Current()) {
    const TimeState& t = runtime->time();
    // The clock is read when the wait is made, not when it is awaited: 2 seconds asked at game
    // time 3.5 end at 5.5.
    wait.until = t.time + seconds;
    wait.frame = t.frameCount;
    wait.fixedStep = t.fixedStepCount;
    // A wait begun during the end-of-frame pass resumes at the next frame's end.
    if (kind == RoutineWait::Kind::EndOfFrame && t.inEndOfFrame) ++wait.frame;
  }
  return {wait};
}
}  // namespace

detail::WaitAwaiter WaitForSeconds(float seconds) { return Make(RoutineWait::Kind::Seconds, seconds); }
detail::WaitAwaiter NextFrame() { return Make(RoutineWait::Kind::NextFrame); }
detail::WaitAwaiter EndOfFrame() { return Make(RoutineWait::Kind::EndOfFrame); }
detail::WaitAwaiter FixedStep() { return Make(RoutineWait::Kind::FixedStep); }

}  // namespace engine
