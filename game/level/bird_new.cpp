/*
 * Launches a bird by setting its velocity from how far it was pulled off the pivot. The press
 * records the screen position, the drag derives two separate things from the pointer, a
 * screen-space force for the preview and a world-space offset in dis for the bird, and the release
 * uses only dis. canDrag ties each launch to a press.
 */
#include "game/level/bird_new.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird_pointer.h"
#include "game/level/draw_trajectory.h"

#include <glm/geometric.hpp>

void BirdNew::Start() { SettleAtSling(); }

void BirdNew::OnMouseDown() {
  mousePressDownPos = engine::Input::mousePosition();
  game::PlaySound("RubberBand");
  Grab();
  canDrag = true;
  if (_rigidbody2D) _rigidbody2D->SetRotation(0);
}

void BirdNew::OnMouseDrag() {
  const engine::Vector3 pointer = engine::Input::mousePosition();
  // Measured in screen units, not world units: a pointer 40 to the left of the press gives 40 *
  // -1.5 = -60. It feeds the preview and the power value, never the launch.
  const engine::Vector2 force{(pointer.x - mousePressDownPos.x) * springRange,
                              (pointer.y - mousePressDownPos.y) * springRange};
  if (DrawTrajectory::Instance && _rigidbody2D)
    DrawTrajectory::Instance->UpdateTrajectory(force, *_rigidbody2D, _startPosition);
  // The colliders stay off for the whole drag, so the bird touches nothing while it is moved by
  // hand.
  SetCollidersEnabled(false);
  if (!canDrag || !pivot) return;
  const engine::Vector2 world = game::PointerWorldPosition();
  const engine::Vector3 center = pivot->position();
  dis = engine::Vector3(world.x - center.x, world.y - center.y, 0);
  // An offset of length 3 is cut to springRange, 1.5, with its direction kept; the power value
  // changes only while the pull is beyond that range.
  if (glm::length(dis) > springRange) {
    currentPowerPullBar = -force.x;
    dis = glm::normalize(dis) * springRange;
  }
  transform().SetPosition(center + dis);
}

void BirdNew::OnMouseUp() {
  // Comes before the early returns, so that no release leaves the bird without its colliders.
  SetCollidersEnabled(true);
  if (!canDrag) return;
  canDrag = false;
  if (!_rigidbody2D) return;
  _rigidbody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
  // With the defaults, a pull of 0.75 gives a speed of 10 * 0.75 / 1.5 = 5. The length is tested
  // below because a pull of zero has no direction to divide out.
  const float length = glm::length(dis);
  // Opposite to the pull: maxVel at a full pull, proportionally less at a shorter one.
  const engine::Vector3 velocity =
      length > 0 ? -(dis / length * maxVel * length) / springRange : engine::Vector3(0, 0, 0);
  _rigidbody2D->SetVelocity({velocity.x, velocity.y});
  if (_particleSystem) _particleSystem->Play();
  LetGo();
  game::PlaySound("Whoosh");
  _rigidbody2D->SetFreezeRotation(true);
}

void BirdNew::OnCollisionEnter2D(const engine::Collision2D&) {
  if (_rigidbody2D) _rigidbody2D->SetFreezeRotation(false);
  TakeContact(kContactDamage);
}

void BirdNew::OnMovement(engine::Vector2 value) { rawInputMovement = engine::Vector3(value.x, 0, value.y); }

engine::Routine BirdNew::ResetAfterDelay() {
  co_await engine::WaitForSeconds(kResetDelay);
  if (!_rigidbody2D) co_return;
  game::ResetLaunchedBird(*_rigidbody2D, nextBird.get(), _particleSystem.get(), _startPosition);
  forcep = 0;
  isDragging_ = false;
  canDrag = true;
}

void BirdNew::SetCollidersEnabled(bool enabled) {
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}
