#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Runtime;

/// Runs timed routines and delayed calls for a runtime, each owned by a component.
class Scheduler {
 public:
  explicit Scheduler(Runtime& runtime) : runtime_(runtime) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Runs the first step now and keeps the routine if it waits.
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopOwnedBy(const Component& owner);
  /// Ends the routines of every component of `object` (not its children).
  void StopOwnedBy(const GameObject& object);

  /// Resumes every routine whose wait of `kind` has passed.
  void Resume(RoutineWait::Kind kind);

  void Invoke(Component& owner, std::function<void()> call, float seconds);
  void CancelInvokes(const Component& owner);
  bool IsInvoking(const Component& owner) const;
  /// Runs the delayed calls that are due, in the order they were made.
  void RunDueCalls();

  /// Routines that are waiting.
  size_t routineCount() const;
  /// Ends everything (the runtime is going away).
  void Clear();

 private:
  struct Entry {
    RoutineId id;
    std::shared_ptr<ObjectCell> owner;
    Routine::Handle handle;
    bool running = false;
    bool killed = false;
  };
  struct Call {
    std::shared_ptr<ObjectCell> owner;
    double due;
    std::uint64_t frame;
    std::function<void()> call;
    bool done = false;
  };

  void Step(Entry& entry);
  void Kill(Entry& entry);
  void Finish(Entry& entry);
  bool Due(const RoutineWait& wait, RoutineWait::Kind kind) const;
  void Compact();

  Runtime& runtime_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Call> calls_;
  RoutineId nextId_ = 1;
  int depth_ = 0;       // resumes under way; compaction waits for the outermost
  bool ended_ = false;  // a routine ended or a call was done or cancelled since the last compaction
};

}  // namespace engine
