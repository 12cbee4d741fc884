#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/line_renderer.h"

#include <cstdint>
#include <vector>

/// Draws the predicted flight of a pulled bird as a line: a parabola from the
/// rest position, mirrored against the pull.
class DrawTrajectory : public engine::Behaviour {
 public:
  /// The preview made last; birds reach it only through this.
  static engine::Ref<DrawTrajectory> Instance;

  engine::Ref<engine::LineRenderer> _lineRenderer;
  /// Points drawn, 3 to 30.
  std::int32_t _lineSegmentCount = 20;
  std::vector<engine::Vector3> _linePoints;

  /// Vertical component of the general gravity setting the preview assumes; the
  /// 2D world's own gravity does not change it.
  static constexpr float kGeneralGravityY = -9.81f;

  void Awake() override;

  /// Refills the points for a pull of `forceVector` on `rigidBody` (only its mass
  /// is read), starting at `startPosition`, and hands them to the line.
  void UpdateTrajectory(engine::Vector2 forceVector, const engine::Rigidbody2D& rigidBody,
                        engine::Vector2 startPosition);
};
