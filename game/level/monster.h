#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"

#include <cstdint>

/// What both monster kinds share: they die when a bird strikes them, when
/// something lands on them from above or when a health-meter carrier touches
/// them; dying scores, shows the points and a second later deactivates them.
class MonsterBase : public engine::Behaviour {
 public:
  std::int32_t timerValue = 0;
  std::int32_t timerEnd = 75;
  float timerTick = 1.5f;
  engine::SpriteHandle _deadSprite;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::GameObject> FloatingPoints;
  bool _hasDied = false;

  /// A contact normal below this (pointing down onto the monster) is a strike from above.
  static constexpr float kStrikeFromAbove = -0.3f;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// True for a live monster struck by a bird or from above.
  bool ShouldDieFromCollision(const engine::Collision2D& collision) const;
  /// The death routine: scores, swaps to the dead sprite, plays the cues and
  /// the effect, and deactivates the monster a second later.
  engine::Routine Die();
  /// Adds the count of death routines started while it is below timerEnd.
  engine::Routine CountupScore();

 protected:
  /// Whether the count-up writes its development log lines.
  virtual bool LogsCountup() const = 0;
  /// The kind's own step at death.
  virtual void OnDeath() {}
};

/// The monster of most levels.
class Monster : public MonsterBase {
 protected:
  bool LogsCountup() const override { return true; }
};

/// A monster with an animator, stopped at death.
class MonsterWithAnimation : public MonsterBase {
 protected:
  bool LogsCountup() const override { return false; }
  void OnDeath() override;
};
