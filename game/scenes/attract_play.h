#pragma once

#include "engine/app/input_script.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/input/input_state.h"
#include "engine/physics2d/collider_pointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

/// An attract screen's level that plays itself: the objects of the scene
/// `level` (without those carrying one of `dropTypes`: its controller, score
/// and services) join the screen, and the pointer events of the input script
/// `script` (a content path) drive its birds through the engine's own collider
/// pointer events, apart from the player's input. Every `cycleSeconds` the
/// level starts afresh and the shot plays again. The run score is left as it was.
class AttractPlay : public engine::Behaviour {
 public:
  std::string level = "Level1";
  std::string script = "solutions/Level1.json";
  float cycleSeconds = 12;
  std::vector<std::string> dropTypes;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Clears the played level and brings a fresh copy, then plays the shot again.
  engine::Routine Cycle();
  /// Seconds since the current copy of the level came in.
  double cycleTime() const;
  /// The root objects of the current copy of the level.
  const std::vector<engine::Ref<engine::GameObject>>& levelObjects() const { return objects_; }

 private:
  void BringLevel();
  bool Dropped(const engine::GameObject& root) const;

  std::string scriptText_;
  engine::InputScript shot_;
  engine::InputState pointerState_;
  std::unique_ptr<engine::ColliderPointer> pointer_;
  std::vector<engine::Ref<engine::GameObject>> objects_;
  double cycleStart_ = 0;
  bool playing_ = false;
  std::int32_t scoreBefore_ = 0;
};
