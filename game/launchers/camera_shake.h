#pragma once

#include "engine/camrig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

/// Owns the camera's impact shake: raises both gains of the noise on the
/// virtual camera for one second.
class CameraShake : public engine::Behaviour {
 public:
  engine::Ref<engine::VirtualCamera> vCamera;

  /// The gains of a shake.
  static constexpr float kShakeGain = 2;
  static constexpr float kShakeSeconds = 1;

  /// One shake: gains to 2, one second later back to 0. The caller starts it
  /// on this component, so it ends on time whatever happens to the caller.
  engine::Routine StartShake();

 private:
  void SetGains(float gain) const;
};
