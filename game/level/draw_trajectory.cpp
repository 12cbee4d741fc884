/*
 * Computes a parabola from a pull and passes it to a line renderer, replacing the previous points
 * on each call.
 */
#include "game/level/draw_trajectory.h"

#include "engine/core/time.h"

engine::Ref<DrawTrajectory> DrawTrajectory::Instance;

void DrawTrajectory::Awake() { Instance = this; }

void DrawTrajectory::UpdateTrajectory(engine::Vector2 forceVector, const engine::Rigidbody2D& rigidBody,
                                      engine::Vector2 startPosition) {
  const float m = rigidBody.mass();
  const float h = engine::Time::fixedDeltaTime();
  const float g = kGeneralGravityY;
  const float n = static_cast<float>(_lineSegmentCount);
  _linePoints.clear();
  // Speed gained from the force over one fixed step: 500 on mass 1 with a step of 0.02 gives 10.
  const float vx = forceVector.x / m * h;
  const float vy = forceVector.y / m * h;
  // Flight time back to the start height, in N parts.
  const float s = ((vy + vy) / g) / n;
  for (std::int32_t i = 0; i < _lineSegmentCount; ++i) {
    const float t = s * static_cast<float>(i);
    // Subtracting mirrors the pull: with vy = -9.81, the point at t = 1 lies 4.905 above the
    // start.
    _linePoints.emplace_back(startPosition.x - vx * t, startPosition.y - (vy * t + t * (t * (g * -0.5f))), 0.0f);
  }
  if (_lineRenderer) {
    _lineRenderer->SetPositionCount(static_cast<int>(_linePoints.size()));
    _lineRenderer->SetPositions(_linePoints);
  }
}
