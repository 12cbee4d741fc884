#pragma once

#include "engine/core/component.h"

/// The floating points shown where something scored: rises, fades out, and
/// then removes its object.
class PointsPopup : public engine::Behaviour {
 public:
  /// World units per second upwards.
  float riseSpeed = 1.2f;
  /// Seconds until it is gone.
  float lifetime = 1.2f;
  float age = 0;

  void Start() override;
  void Update() override;
};
