#pragma once

#include "engine/core/system.h"

namespace engine {

/// Moves the camera rig once a frame, after LateUpdate and the animators: every
/// live virtual camera and noise moves on, then every brain places its camera.
class CamRigSystem final : public System {
 public:
  void LateFrame(Runtime& runtime) override;
};

/// Registers VirtualCamera, CameraNoise and CameraBrain with their file fields.
void RegisterCamRigTypes();

}  // namespace engine
