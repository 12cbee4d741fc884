#pragma once

#include "engine/core/system.h"

namespace engine {

/// 3D physics in the frame: while automatic stepping is on, steps the world of
/// every loaded scene at each fixed step; moves the bodies of objects that move
/// to another scene into that scene's world.
class Physics3DSystem final : public System {
 public:
  void FixedStep(Runtime& runtime, float step) override;
  void ObjectMoved(Runtime& runtime, GameObject& root, Scene& from) override;
};

}  // namespace engine
