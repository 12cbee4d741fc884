#pragma once

#include "engine/camrig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

/// Hands the scene's player object to the virtual camera on the same object as
/// its follow and look-at target; searches every frame until one is found and
/// again only once that object is destroyed.
class followplayer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> tPlayer;
  engine::Ref<engine::Transform> tFollowTarget;
  engine::Ref<engine::VirtualCamera> vcam;

  void Start() override;
  void Update() override;
};
