#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/world/process_event.h"

#include <cstdint>

/// What the two clickable crates share: presses count down from three, each
/// one plays the "Clicked" animation, and a crate whose count has run out
/// raises its kind's event in every frame it still exists.
class ClickableCrate : public engine::Behaviour {
 public:
  static constexpr std::int32_t kPresses = 3;

  engine::Ref<engine::Animator> anim;
  std::int32_t clicksCountdown = kPresses;

  void Start() override;
  void OnMouseDown() override;
  void Update() override;

 protected:
  /// One press or hit: the animation and one less to go (no lower bound).
  void Click();
  virtual ProcessEvent& destroyed() const = 0;
};

/// A crate broken by presses and by contacts; the scene's GameControl
/// listens to its event.
class Crate : public ClickableCrate {
 public:
  static ProcessEvent CrateDestroyed;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  ProcessEvent& destroyed() const override { return CrateDestroyed; }
};

/// A crate that only presses count down; its event has no listener, so it
/// only animates.
class CrateBehavior : public ClickableCrate {
 public:
  static ProcessEvent CrateDestroyed;

 protected:
  ProcessEvent& destroyed() const override { return CrateDestroyed; }
};
