/*
 * Filters trigger entries by tag, then checks that the target can take hits before switching the
 * hitbox off, and tells the target last.
 */
#include "game/world/hit_informer.h"

#include "engine/core/game_object.h"
#include "game/world/hittable.h"

void HitInformer::Start() { hitBoxCollider = GetComponent<engine::Collider2D>(); }

void HitInformer::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().tag == kDamageTag) HitReceived();
}

void HitInformer::HitReceived() {
  auto* target = dynamic_cast<IHittable*>(toInform.get());
  if (!target) return;
  if (hitBoxCollider) hitBoxCollider->SetEnabled(false);
  target->HitReceived();
}
