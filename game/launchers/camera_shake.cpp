#include "game/launchers/camera_shake.h"

#include "engine/camrig/camera_noise.h"
#include "engine/core/game_object.h"

engine::Routine CameraShake::StartShake() {
  SetGains(kShakeGain);
  co_await engine::WaitForSeconds(kShakeSeconds);
  SetGains(0);
}

void CameraShake::SetGains(float gain) const {
  // Looked up at each step: the noise may come or go while a shake runs.
  if (!vCamera) return;
  if (auto* noise = vCamera->GetComponent<engine::CameraNoise>()) {
    noise->amplitudeGain = gain;
    noise->frequencyGain = gain;
  }
}
