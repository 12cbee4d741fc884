/*
 * Turns a mouse drag into a launch by force. While the button is held, the body follows the
 * pointer within limits and Distance2 keeps the pointer's own distance; the release combines the
 * body's direction from rest with that distance. After the reset wait, the shared helper in game
 * ends the turn.
 */
#include "game/level/bird.h"

#include "engine/core/game_object.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird_pointer.h"

#include <glm/geometric.hpp>

#include <algorithm>

void Bird::Start() { SettleAtSling(); }

void Bird::OnMouseDown() {
  Grab();
  if (_rigidbody2D) _rigidbody2D->SetRotation(0);
}

void Bird::OnMouseDrag() {
  const engine::Vector2 pointer = game::PointerWorldPosition();
  Distance2 = glm::distance(pointer, _startPosition);
  if (_rigidbody2D) _rigidbody2D->SetPosition(game::PulledBirdPosition(pointer, _startPosition, _maxDragDistance));
  // With the defaults the cap of 9 limits the launch to 9 / 5 * 820 = 1476, while the drawn bird
  // stops at 5 units.
  Distance2 = std::min(Distance2, kMaxCountedPull);
}

void Bird::OnMouseUp() {
  if (!_rigidbody2D) return;
  // Taken from the body, not the pointer, so the limits on the drag also limit the aim; a body
  // still at rest gives (0, 0) and no force.
  const engine::Vector2 direction = game::UnitOrZero(_startPosition - _rigidbody2D->position());
  _rigidbody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
  // A continuous force for one step: it is the pointer's distance, not the bird's, that counts.
  _rigidbody2D->AddForce(direction * _MaxLaunchForce * (Distance2 / _maxDragDistance), engine::ForceMode2D::Force);
  LetGo();
  if (_particleSystem) _particleSystem->Play();
  game::PlaySound("Whoosh");
  _rigidbody2D->SetFreezeRotation(true);
}

void Bird::OnCollisionEnter2D(const engine::Collision2D&) {
  if (_rigidbody2D) _rigidbody2D->SetFreezeRotation(false);
  TakeContact(kContactDamage);
}

engine::Routine Bird::ResetAfterDelay() {
  co_await engine::WaitForSeconds(kResetDelay);
  if (!_rigidbody2D) co_return;
  game::ResetLaunchedBird(*_rigidbody2D, nextBird.get(), _particleSystem.get(), _startPosition);
}
