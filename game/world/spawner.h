#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

/// A spawn point: clones `templateToSpawn` where `whereToSpawn` stands, while
/// it is enabled and its own object is active.
class Spawner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> templateToSpawn;
  engine::Ref<engine::GameObject> whereToSpawn;

  /// Clones the template at the spawn point, upright; nothing when switched off.
  void Spawn();
};
