#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider2d.h"

/// A trigger hitbox that passes the first "Damage" collider entering it on
/// to `toInform`, once: after that hit its hitbox stays switched off. A
/// `toInform` that cannot take hits gets nothing, and the hitbox stays on.
class HitInformer : public engine::Behaviour {
 public:
  static constexpr const char* kDamageTag = "Damage";

  engine::Ref<engine::Component> toInform;
  engine::Ref<engine::Collider2D> hitBoxCollider;

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void HitReceived();
};
