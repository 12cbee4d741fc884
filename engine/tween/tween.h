#pragma once

#include "engine/core/system.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// The handle of a delayed call.
struct TweenHandle {
  std::uint64_t id = 0;
};

/// Delayed calls with numeric ids, run by the tween system in step 6 of the
/// first frame in which their delay of game time has passed. Calls belong to
/// no object: the caller cancels what it no longer wants. The static calls
/// use the tween system of the current runtime.
class Tween final : public System {
 public:
  /// Calls `call` once after `seconds`.
  static TweenHandle DelayedCall(float seconds, std::function<void()> call);
  /// Cancels a pending call; nothing when it has run or was cancelled.
  static void Cancel(std::uint64_t id);
  /// True while the call with that id is pending.
  static bool IsPending(std::uint64_t id);

  void LateFrame(Runtime& runtime) override;
  void SceneUnloading(Runtime&, Scene&) override {}

 private:
  struct Pending {
    std::uint64_t id;
    double due;
    std::uint64_t frame;
    std::function<void()> call;
  };
  std::vector<Pending> pending_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
