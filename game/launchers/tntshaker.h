#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/launchers/camera_shake.h"

/// Shakes the camera when the player's bird strikes the TNT it sits on.
class Tntshaker : public engine::Behaviour {
 public:
  engine::Ref<CameraShake> cameraS;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
