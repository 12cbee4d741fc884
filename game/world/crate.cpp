/*
 * Click merely counts down and Update raises the event, so pointer presses and, for Crate,
 * collisions reach it by the same route.
 */
#include "game/world/crate.h"

ProcessEvent Crate::CrateDestroyed;
ProcessEvent CrateBehavior::CrateDestroyed;

void ClickableCrate::Start() {
  anim = GetComponent<engine::Animator>();
  clicksCountdown = kPresses;
}

void ClickableCrate::OnMouseDown() { Click(); }

void ClickableCrate::Click() {
  if (anim) anim->SetTrigger("Clicked");
  --clicksCountdown;
}

void ClickableCrate::Update() {
  if (clicksCountdown <= 0) destroyed().Invoke();
}

void Crate::OnCollisionEnter2D(const engine::Collision2D&) { Click(); }
