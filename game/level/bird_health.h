#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/level/hud.h"
#include "game/scenes/scene_plan.h"

/// The bird's health meter: drained by impacts, refilled by kills, apples and
/// level clears, shown as two bars that chase the value. Empty, it opens the
/// game-over screen.
class BirdHealth : public engine::Behaviour {
 public:
  float health = 0;
  float lerpTimer = 0;
  float maxHealth = 100;
  float chipSpeed = 1.5f;
  engine::Ref<FillImage> frontHealthBar;
  engine::Ref<FillImage> backHealthBar;

  /// Build index of the game-over screen.
  static constexpr int kGameOverScene = ScenePlan::kGameOver;

  void Start() override;
  void Update() override;

  /// Lowers the health by `damage`; the clamp follows at the meter's next frame.
  void TakeDamage(float damage);
  /// Raises the health by `healAmount`; the clamp follows at the meter's next frame.
  void RestoreHealth(float healAmount);
  /// One frame of the bars' chase towards the current health.
  void UpdateHealthUI();
};
