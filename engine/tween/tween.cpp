/*
 * Queues callbacks with a due time and runs them from LateFrame. Cancelling and running both only
 * empty the entry's function; the sweep at the end of LateFrame erases such entries. Ids start at
 * 1, so the 0 of a failed DelayedCall matches no entry.
 */
#include "engine/tween/tween.h"

#include "engine/core/debug.h"
#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> call) {
  Runtime* runtime = Runtime::Current();
  Tween* current = runtime ? runtime->GetSystem<Tween>() : nullptr;
  if (!current) {
    Debug::LogError("Tween.DelayedCall needs a running tween system");
    return {};
  }
  const TimeState& t = runtime->time();
  const std::uint64_t id = current->nextId_++;
  current->pending_.push_back({id, t.time + seconds, t.frameCount, std::move(call)});
  return {id};
}

void Tween::Cancel(std::uint64_t id) {
  Tween* current = Runtime::CurrentSystem<Tween>();
  if (!current) return;
  auto& list = current->pending_;
  for (Pending& p : list)
    if (p.id == id) p.call = nullptr;
}

bool Tween::IsPending(std::uint64_t id) {
  const Tween* current = Runtime::CurrentSystem<Tween>();
  if (!current) return false;
  return std::any_of(current->pending_.begin(), current->pending_.end(),
                     [&](const Pending& p) { return p.id == id && p.call; });
}

void Tween::LateFrame(Runtime& runtime) {
  const TimeState& t = runtime.time();
  // A callback may queue another, which can reallocate the vector: hence the index, and p is not
  // touched after the call.
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    // An entry queued in frame 10 waits for frame 11 even with zero delay.
    if (!p.call || t.frameCount <= p.frame || t.time + 1e-9 < p.due) continue;
    auto call = std::move(p.call);
    p.call = nullptr;
    call();
  }
  std::erase_if(pending_, [](const Pending& p) { return !p.call; });
}

}  // namespace engine
