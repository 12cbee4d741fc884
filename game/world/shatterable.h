#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/hittable.h"
#include "game/world/spawner.h"

#include <vector>

/// Glass, a vase: at its first hit it hides its sprite, lets each spawn point
/// clone its shards, in list order, and removes itself.
class Shatterable : public engine::Behaviour, public IHittable {
 public:
  std::vector<engine::Ref<Spawner>> spawnPoints;
  engine::Ref<engine::SpriteRenderer> render;

  void Start() override;
  void HitReceived() override;
  /// Breaks now.
  void Die();
};
