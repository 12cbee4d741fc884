#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// A bird's stand-in waiting on the ground beside the sling: it shows the player
/// which birds are still to come, and leaves once its bird has taken the sling.
class WaitingBird : public engine::Behaviour {
 public:
  /// The level's bird this stand-in shows; it waits while that bird is inactive.
  engine::Ref<engine::GameObject> bird;

  void Update() override;
};
