/*
 * Runs coroutines and delayed calls against the runtime's clock. Start steps a routine to its
 * first suspension, Resume steps it again when its wait is due, and RunDueCalls fires the calls.
 * Whatever ends is only marked, by an empty handle or a done flag, and Compact erases it once the
 * outermost pass is over, so indexes stay valid while routines and calls re-enter the scheduler.
 */
#include "engine/core/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {
namespace {
// Slack in seconds for rounding in the clock: a time of 0.9999999999 already meets a wait until
// 1.0.
constexpr double kTimeEpsilon = 1e-9;
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& e : entries_)
    if (e->handle) {
      e->handle.destroy();
      e->handle = {};
    }
  entries_.clear();
  calls_.clear();
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  auto entry = std::make_unique<Entry>(Entry{nextId_++, owner.cell(), handle});
  // The entry lives on the heap, so this reference survives entries_ growing when the first step
  // starts more routines.
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  // Keeps a Resume made inside the step from compacting the entry away before its id is read
  // below.
  ++depth_;
  Step(e);
  --depth_;
  return e.id;
}

void Scheduler::Step(Entry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  if (e.killed || e.handle.done()) Finish(e);
}

void Scheduler::Finish(Entry& e) {
  if (!e.handle) return;
  // The error is copied out and reported before destroy(), which frees the promise holding it.
  if (auto error = e.handle.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("A routine failed: ") + ex.what());
    } catch (...) {
      Debug::LogError("A routine failed with an unknown exception");
    }
  }
  e.handle.destroy();
  e.handle = {};
  ended_ = true;
}

// Destroying a coroutine that is not suspended is undefined behaviour, so a routine that stops
// itself is only flagged here.
void Scheduler::Kill(Entry& e) {
  if (!e.handle) return;
  e.killed = true;
  // A running routine is ended once it suspends (see Step).
  if (!e.running) Finish(e);
}

void Scheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id) Kill(*e);
}

void Scheduler::StopOwnedBy(const Component& owner) {
  for (auto& e : entries_)
    if (e->owner == owner.cell()) Kill(*e);
}

void Scheduler::StopOwnedBy(const GameObject& object) {
  for (auto& e : entries_) {
    // The cell outlives its component; a null object means the owner is gone, and its routine is
    // ended whichever object it was on.
    Object* o = e->owner->object;
    if (!o) {
      Kill(*e);
      continue;
    }
    if (&static_cast<Component*>(o)->gameObject() == &object) Kill(*e);
  }
}

bool Scheduler::Due(const RoutineWait& wait, RoutineWait::Kind kind) const {
  if (wait.kind != kind) return false;
  const TimeState& t = runtime_.time();
  switch (kind) {
    // With wait.frame at 7, Seconds and NextFrame need frame 8 or later, even for a zero wait,
    // while EndOfFrame can pass in frame 7 itself.
    case RoutineWait::Kind::Seconds: return t.frameCount > wait.frame && t.time + kTimeEpsilon >= wait.until;
    case RoutineWait::Kind::NextFrame: return t.frameCount > wait.frame;
    case RoutineWait::Kind::EndOfFrame: return t.frameCount >= wait.frame;
    case RoutineWait::Kind::FixedStep: return t.fixedStepCount > wait.fixedStep;
    case RoutineWait::Kind::None: return false;
  }
  return false;
}

void Scheduler::Resume(RoutineWait::Kind kind) {
  // NextFrame waits resume in the same pass as seconds, in start order.
  ++depth_;
  // Fixed before the loop, so routines started during this pass are not stepped again by it.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || e.running) continue;
    if (!e.owner->object) {
      Kill(e);
      continue;
    }
    const RoutineWait& wait = e.handle.promise().wait;
    const bool due = kind == RoutineWait::Kind::Seconds
                         ? Due(wait, RoutineWait::Kind::Seconds) || Due(wait, RoutineWait::Kind::NextFrame)
                         : Due(wait, kind);
    if (due) Step(e);
  }
  --depth_;
  if (depth_ == 0) Compact();
}

void Scheduler::Compact() {
  if (!ended_) return;
  ended_ = false;
  std::erase_if(entries_, [](const auto& e) { return !e->handle; });
  std::erase_if(calls_, [](const Call& c) { return c.done; });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->handle; }));
}

void Scheduler::Invoke(Component& owner, std::function<void()> call, float seconds) {
  const TimeState& t = runtime_.time();
  // The stored frame makes a call with zero seconds wait too: made in frame 12, it runs in frame
  // 13 at the earliest.
  calls_.push_back({owner.cell(), t.time + seconds, t.frameCount, std::move(call)});
}

void Scheduler::CancelInvokes(const Component& owner) {
  // Marked rather than erased, since RunDueCalls may be walking calls_ by index.
  for (Call& c : calls_)
    if (c.owner == owner.cell()) c.done = ended_ = true;
}

bool Scheduler::IsInvoking(const Component& owner) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.done && c.owner == owner.cell(); });
}

void Scheduler::RunDueCalls() {
  const TimeState& t = runtime_.time();
  ++depth_;
  for (size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].done) continue;
    if (!calls_[i].owner->object) {
      calls_[i].done = ended_ = true;
      continue;
    }
    if (t.frameCount <= calls_[i].frame || t.time + kTimeEpsilon < calls_[i].due) continue;
    // Set before the call runs, so a nested pass cannot fire it twice and IsInvoking no longer
    // counts it.
    calls_[i].done = ended_ = true;
    // The call may add calls; take it out of the vector first.
    auto call = std::move(calls_[i].call);
    auto* owner = static_cast<Component*>(calls_[i].owner->object);
    try {
      call();
    } catch (const std::exception& e) {
      Debug::LogError("A delayed call on \"" + owner->gameObject().name + "\" failed: " + e.what());
    }
  }
  --depth_;
  if (depth_ == 0) Compact();
}

}  // namespace engine
