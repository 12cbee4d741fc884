#pragma once

#include "engine/core/system.h"
#include "engine/physics2d/collider_pointer.h"
#include "engine/physics2d/physics_settings.h"

namespace engine {

/// 2D physics in the frame: steps the world of every loaded scene at each fixed
/// step and raises the pointer events on colliders.
class Physics2DSystem final : public System {
 public:
  /// Applies `settings` (gravity, iterations) and sets the runtime's fixed step.
  Physics2DSystem(Runtime& runtime, const PhysicsSettings& settings);

  void FixedStep(Runtime& runtime, float step) override;
  void PointerEvents(Runtime& runtime) override;
  void SceneUnloading(Runtime& runtime, Scene& scene) override;

  ColliderPointer& pointer() { return pointer_; }

 private:
  ColliderPointer pointer_;
};

}  // namespace engine
