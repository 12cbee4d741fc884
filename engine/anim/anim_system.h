#pragma once

#include "engine/core/system.h"

namespace engine {

/// Advances every active, enabled animator once a frame, after LateUpdate.
class AnimSystem final : public System {
 public:
  void LateFrame(Runtime& runtime) override;
};

/// Registers Animator with its file fields and bindable operations.
void RegisterAnimTypes();

}  // namespace engine
