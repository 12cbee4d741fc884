#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/launchers/camera_shake.h"

/// Shakes the camera whenever the bird's body begins touching the ground.
class BirdShaker : public engine::Behaviour {
 public:
  engine::Ref<CameraShake> cameraS;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
