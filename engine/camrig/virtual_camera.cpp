#include "engine/camrig/virtual_camera.h"

#include "engine/camrig/camera_noise.h"
#include "engine/core/game_object.h"

#include <cmath>

namespace engine {
namespace {
// Orders enables within the process; only comparisons of two values matter.
uint64_t enableCounter = 0;

/// How far a target `delta` away moves the view when it may stray `half` either way freely.
float BeyondDeadZone(float delta, float half) {
  if (std::abs(delta) <= half) return 0;
  return delta > 0 ? delta - half : delta + half;
}

float ConfinedAxis(float c, float half, float lo, float hi) {
  if (hi - lo <= 2 * half) return (lo + hi) / 2;  // narrower than the view: centre it
  return mathf::Clamp(c, lo + half, hi - half);
}
}  // namespace

void VirtualCamera::OnEnable() {
  placed_ = false;
  enableOrder_ = ++enableCounter;
}

Vector2 VirtualCamera::TrackedPoint() const {
  const Transform* target = follow ? follow.get() : lookAt.get();
  const Vector3 p = target ? target->position() : transform().position();
  return Vector2(p.x, p.y) + (target ? followOffset : Vector2(0, 0));
}

Vector2 VirtualCamera::Confined(Vector2 c, Vector2 halfExtents) const {
  if (!confine) return c;
  return {ConfinedAxis(c.x, halfExtents.x, confinerMin.x, confinerMax.x),
          ConfinedAxis(c.y, halfExtents.y, confinerMin.y, confinerMax.y)};
}

void VirtualCamera::Advance(float dt, Vector2 halfExtents) {
  const Vector2 goal = TrackedPoint();
  if (!placed_) {
    viewCentre = Confined(goal, halfExtents);
    placed_ = true;
    return;
  }
  const Vector2 delta = goal - viewCentre;
  const Vector2 move{BeyondDeadZone(delta.x, deadZone.x / 2), BeyondDeadZone(delta.y, deadZone.y / 2)};
  // Exponential approach: after `damping` seconds 1% of the gap is left (ln 100 = 4.605).
  const float share = damping > 0 ? 1 - std::exp(-4.60517f * dt / damping) : 1.0f;
  viewCentre = Confined(viewCentre + move * share, halfExtents);
}

CameraPose VirtualCamera::Pose() const {
  CameraPose pose{viewCentre, roll};
  if (const auto* noise = GetComponent<CameraNoise>(); noise && noise->isActiveAndEnabled()) {
    const CameraPose offset = noise->Offset();
    pose.centre += offset.centre;
    pose.roll += offset.roll;
  }
  return pose;
}

}  // namespace engine
