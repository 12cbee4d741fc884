#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/line_renderer.h"

#include <vector>

/// A slingshot of two rubber strips that loads a bird cloned from a template,
/// pulls it with the pointer and shoots it with a velocity against the pull.
class Slingshot : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::LineRenderer>> lineRenderers;
  std::vector<engine::Ref<engine::Transform>> stripPositions;
  engine::Ref<engine::Transform> center;
  engine::Ref<engine::Transform> idlePosition;
  engine::Vector3 currentPosition{0, 0, 0};
  float maxLength = 0;
  float bottomBoundary = 0;
  engine::Ref<engine::GameObject> birdTemplate;
  float birdPositionOffset = 0;
  float force = 0;

  /// Seconds from a shot to the next bird.
  static constexpr float kReloadDelay = 2;
  /// Depth in front of the camera at which the pointer is taken into the world.
  static constexpr float kPointerDepth = 10;
  /// Highest pouch height.
  static constexpr float kTopBoundary = 1000;

  void Start() override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;

  /// Clones the bird template and loads the clone: kinematic, its collider off, at the idle position.
  void CreateBird();
  /// Puts the pouch (and a loaded bird) back at the idle position.
  void ResetStrips();
  /// Puts the strips' ends at `position` and a loaded bird just beyond it, facing the centre.
  void SetStrips(engine::Vector3 position);
  /// `v` with its y clamped to [bottomBoundary, 1000].
  engine::Vector3 ClampBoundary(engine::Vector3 v) const;
  /// Launches the loaded bird, if any, and loads the next one two seconds later.
  void Shoot();

  bool isMouseDown = false;
  engine::Ref<engine::Rigidbody2D> bird;
  engine::Ref<engine::PolygonCollider2D> birdCollider;
};
