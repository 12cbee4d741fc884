/*
 * Launches a bird with a force whose size does not depend on the pull, which sets only the
 * direction. Start records the rest position that dragging, aiming and the reset all measure from,
 * so it has to run before them.
 */
#include "game/level/bird_yellow.h"

#include "engine/core/game_object.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird_pointer.h"

void BirdYellow::Start() {
  if (!_rigidbody2D) return;
  _startPosition = _rigidbody2D->position();
  _rigidbody2D->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

void BirdYellow::OnMouseDown() { Grab(); }

void BirdYellow::OnMouseDrag() {
  if (_rigidbody2D)
    _rigidbody2D->SetPosition(game::PulledBirdPosition(game::PointerWorldPosition(), _startPosition, _maxDragDistance));
}

void BirdYellow::OnMouseUp() {
  if (!_rigidbody2D) return;
  // A bird let go exactly at its rest position has no direction, so it receives no force.
  const engine::Vector2 direction = game::UnitOrZero(_startPosition - _rigidbody2D->position());
  // The body is made dynamic before the force is added, since a kinematic body does not respond to
  // forces.
  _rigidbody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
  _rigidbody2D->AddForce(direction * _launchForce, engine::ForceMode2D::Force);
  LetGo();
  game::PlaySound("Whoosh");
}

void BirdYellow::OnCollisionEnter2D(const engine::Collision2D&) { TakeContact(kContactDamage); }

engine::Routine BirdYellow::ResetAfterDelay() {
  co_await engine::WaitForSeconds(kResetDelay);
  if (!_rigidbody2D) co_return;
  _rigidbody2D->SetPosition(_startPosition);
  _rigidbody2D->SetBodyType(engine::RigidbodyType2D::Kinematic);
  _rigidbody2D->SetVelocity({0, 0});
}
