/*
 * Gives the pulled birds their common steps: Awake finds the components, SettleAtSling records the
 * rest position, and Grab and LetGo bracket a drag.
 */
#include "game/level/pulled_bird.h"

#include "engine/core/game_object.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird_health.h"
#include "game/level/bird_pointer.h"
#include "game/ui/tool_tip_system.h"

void PulledBird::Awake() {
  _rigidbody2D = GetComponent<engine::Rigidbody2D>();
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void PulledBird::SettleAtSling() {
  // Hiding the tooltip comes before the body check, so it happens even for a bird without a body.
  ToolTipSystem::Hide();
  if (!_rigidbody2D) return;
  _startPosition = _rigidbody2D->position();
  game::HoldAtRest(*_rigidbody2D);
}

void PulledBird::Grab() {
  if (_spriteRenderer) _spriteRenderer->color = engine::Color(1, 0, 0, 1);
  isDragging_ = true;
}

void PulledBird::LetGo() {
  if (_spriteRenderer) _spriteRenderer->color = engine::Color::White();
  // ResetAfterDelay is pure virtual, so this starts the concrete bird's own reset.
  StartCoroutine(ResetAfterDelay());
  isDragging_ = false;
}

void PulledBird::TakeContact(float damage) {
  if (auto* health = GetComponent<BirdHealth>()) health->TakeDamage(damage);
  game::PlaySound("CrateSmash");
}
