#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

/// Swings its object back and forth along its own up axis around where it
/// stood before its first frame: `magnitude` × sin(t × `frequency` + `offset`).
class BronzeSpearMovement : public engine::Behaviour {
 public:
  engine::Vector3 startPosition{0, 0, 0};
  float frequency = 5;  ///< radians per second
  float magnitude = 5;
  float offset = 0;  ///< radians

  void Start() override;
  void Update() override;
};
