#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

/// The prediction demo's launcher: the player presses on its seat, drags back
/// to aim and releases. While aiming, the shown ball follows the pull and the
/// prediction manager redraws the path every frame (so the copy it launches,
/// drawn at the end of the path, marks steadily where the shot stops); the release
/// launches a projectile from the same point with the same impulse, so it
/// flies the drawn path. The first press copies the obstacles once.
class PredictionLauncher : public engine::Behaviour {
 public:
  /// The template launched: a 3D Rigidbody with a collider.
  engine::Ref<engine::GameObject> projectile;
  /// The ball shown in the seat, moved by the pull (drawing only).
  engine::Ref<engine::Transform> ball;
  /// Impulse per world unit of pull.
  float forceFactor = 4;
  /// The longest pull, in world units.
  float maxPull = 2.5f;
  /// The ball, and so the launch point, stays at or above this height (the
  /// ground under the seat); a pull below it still aims with its full length.
  float lowestLaunchY = -1e9f;
  /// Pulls shorter than this launch nothing.
  float minPull = 0.2f;
  /// Seconds a launched projectile flies before it goes.
  float flightTime = 8;
  /// Switched off while aiming, so one press does not also drive it.
  engine::Ref<engine::Behaviour> pauseWhileAiming;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void LateUpdate() override;

  static void Register();

 private:
  engine::Vector3 LaunchPoint() const;
  void PlaceBall();

  bool aiming = false;
  bool copied = false;
  bool resumePaused = false;
  engine::Vector3 pull{0, 0, 0};
  engine::Ref<engine::GameObject> flying;
};
