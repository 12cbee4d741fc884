#pragma once

#include "engine/camrig/camera_pose.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <cstdint>

namespace engine {

/// One way of looking at the scene that a camera brain may take up: it tracks
/// a target through a dead zone and damping and keeps the view inside an
/// optional confining rectangle. The brain follows the live one of highest priority.
///
/// In the orthographic 2D view aiming at a point and moving over it are the
/// same: the view centres on `follow`, or on `lookAt` when there is no follow
/// target, or on the camera's own position when there is neither.
class VirtualCamera : public Behaviour {
 public:
  /// The brain takes the live camera of highest priority; ties go to the one enabled last.
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  /// Added to the target's position (x, y).
  Vector2 followOffset{0, 0};
  /// Seconds the view takes to close 99% of a gap; 0 keeps up at once.
  float damping = 0.5f;
  /// Width and height of the zone around the view centre inside which the target moves freely.
  Vector2 deadZone{0, 0};
  /// Keep the whole view inside [confinerMin, confinerMax].
  bool confine = false;
  Vector2 confinerMin{-10, -10};
  Vector2 confinerMax{10, 10};
  /// The view's roll in degrees, before noise.
  float roll = 0;
  /// Where the view is centred, in the world plane.
  Vector2 viewCentre{0, 0};

  void OnEnable() override;

  /// The point the view heads for (target and offset, or the camera's own position).
  Vector2 TrackedPoint() const;
  /// Moves the view on by `dt` seconds: through the dead zone and damping
  /// towards the tracked point, then inside the confiner for a view of half
  /// width and height `halfExtents`. The first move after enabling or `Snap` lands at once.
  void Advance(float dt, Vector2 halfExtents);
  /// Lands on the tracked point at the next move, without damping.
  void Snap() { placed_ = false; }
  /// The view this frame, with the noise of a CameraNoise on the same object.
  CameraPose Pose() const;
  /// The view centre `c` moved so that a view of `halfExtents` lies inside the confiner.
  Vector2 Confined(Vector2 c, Vector2 halfExtents) const;
  /// Larger for a camera enabled later.
  uint64_t enableOrder() const { return enableOrder_; }

 private:
  bool placed_ = false;
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
