/*
 * Presses and contacts both lead to Release, which looks for the body through GetComponentInParent
 * and changes its type only if it is not Dynamic already.
 */
#include "game/world/hammer_latch.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/rigidbody2d.h"

void HammerLatch::OnMouseDown() { Release(); }

void HammerLatch::OnCollisionEnter2D(const engine::Collision2D&) { Release(); }

void HammerLatch::Release() {
  auto* body = gameObject().GetComponentInParent<engine::Rigidbody2D>();
  if (body && body->bodyType() != engine::RigidbodyType2D::Dynamic) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
}
