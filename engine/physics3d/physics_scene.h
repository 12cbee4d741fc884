#pragma once

#include "engine/core/scene.h"

namespace engine {

/// A handle to one scene's 3D world that may be kept across frames: it is
/// valid while its scene is loaded. Each scene's world is its own, so stepping
/// one leaves every other still.
class PhysicsScene {
 public:
  PhysicsScene() = default;
  /// The 3D world of `scene` (made on first use).
  explicit PhysicsScene(SceneHandle scene) : scene_(std::move(scene)) {}
  /// The world of the active scene.
  static PhysicsScene Active();

  bool IsValid() const { return scene_.IsValid(); }
  /// Steps the world by `step` seconds as a fixed step does: bodies follow
  /// moved transforms, one Bullet step, poses written back, then contact and
  /// trigger handlers. False, doing nothing, when the handle is not valid or
  /// `step` is not positive.
  bool Simulate(float step) const;

  const SceneHandle& scene() const { return scene_; }
  friend bool operator==(const PhysicsScene& a, const PhysicsScene& b) { return a.scene_ == b.scene_; }

 private:
  SceneHandle scene_;
};

}  // namespace engine
