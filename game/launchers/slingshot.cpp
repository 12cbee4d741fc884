/*
 * Loads, aims and shoots birds in a cycle. CreateBird loads one, Update holds it at the idle
 * position or on the pull, and OnMouseUp leads to Shoot, which lets it go and schedules the next
 * CreateBird. The link between aim and shot is currentPosition: Shoot reads the pull from it
 * before the next Update resets it.
 */
#include "game/launchers/slingshot.h"

#include "engine/core/screen_view.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/serial/instantiate.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

/// The pointer taken into the world at `depth` in front of the main camera.
engine::Vector3 PointerAtDepth(float depth) {
  const engine::Vector3 screen = engine::Input::mousePosition();
  if (const engine::Camera* camera = engine::Camera::main())
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  const engine::Vector2 w = engine::ScreenView::Current().ScreenToWorld({screen.x, screen.y});
  return {w.x, w.y, 0};
}

}  // namespace

void Slingshot::Start() {
  for (size_t i = 0; i < 2 && i < lineRenderers.size(); ++i) {
    if (!lineRenderers[i]) continue;
    // Point 0 is the fixed end, set only here; point 1 is the pouch end that SetStrips moves.
    lineRenderers[i]->SetPositionCount(2);
    if (i < stripPositions.size() && stripPositions[i]) lineRenderers[i]->SetPosition(0, stripPositions[i]->position());
  }
  CreateBird();
}

void Slingshot::CreateBird() {
  if (!birdTemplate) return;
  engine::GameObject* clone = engine::Instantiate(birdTemplate.get());
  if (!clone) return;
  bird = clone->GetComponent<engine::Rigidbody2D>();
  birdCollider = clone->GetComponent<engine::PolygonCollider2D>();
  if (birdCollider) birdCollider->SetEnabled(false);
  // A kinematic body ignores gravity, so the bird waits in the pouch until Shoot makes it dynamic.
  if (bird) bird->SetBodyType(engine::RigidbodyType2D::Kinematic);
  ResetStrips();
}

void Slingshot::ResetStrips() {
  if (idlePosition) currentPosition = idlePosition->position();
  SetStrips(currentPosition);
}

void Slingshot::SetStrips(engine::Vector3 position) {
  for (size_t i = 0; i < 2 && i < lineRenderers.size(); ++i)
    if (lineRenderers[i]) lineRenderers[i]->SetPosition(1, position);
  if (!bird || !center) return;
  const engine::Vector3 d = position - center->position();
  const float length = glm::length(d);
  // At the exact centre there is no direction, and dividing by the zero length would give NaN.
  if (length == 0) {
    bird->transform().SetPosition(position);
    return;
  }
  const engine::Vector3 unit = d / length;
  engine::Transform& t = bird->transform();
  // For d = (0, -2, 0) and an offset of 0.5 the bird sits 0.5 below the pouch, turned to 90
  // degrees.
  t.SetPosition(position + unit * birdPositionOffset);
  // The bird's right axis points back along the pull, towards the centre.
  t.SetAngleZ(std::atan2(-unit.y, -unit.x) * engine::mathf::kRad2Deg);
}

engine::Vector3 Slingshot::ClampBoundary(engine::Vector3 v) const {
  v.y = engine::mathf::Clamp(v.y, bottomBoundary, kTopBoundary);
  return v;
}

void Slingshot::OnMouseDown() { isMouseDown = true; }

void Slingshot::Update() {
  if (!isMouseDown) {
    ResetStrips();
    return;
  }
  if (!center) return;
  const engine::Vector3 c = center->position();
  engine::Vector3 pull = PointerAtDepth(kPointerDepth) - c;
  const float length = glm::length(pull);
  // With maxLength 3 a pull of (0, -6, 0) is scaled by 0.5 to (0, -3, 0). The height clamp comes
  // after this, so the boundary has the last word.
  if (length > maxLength) pull *= maxLength / length;
  currentPosition = ClampBoundary(c + pull);
  SetStrips(currentPosition);
  if (birdCollider) birdCollider->SetEnabled(true);
}

void Slingshot::OnMouseUp() {
  isMouseDown = false;
  Shoot();
}

void Slingshot::Shoot() {
  if (!bird) return;
  bird->SetBodyType(engine::RigidbodyType2D::Dynamic);
  const engine::Vector3 pull = currentPosition - (center ? center->position() : currentPosition);
  // A pull of (-2, -1) with force 4 gives the velocity (8, 4); without a centre the pull is zero.
  bird->SetVelocity({-force * pull.x, -force * pull.y});
  // Once cleared, SetStrips no longer moves the flying bird, and another release before the reload
  // does nothing.
  bird = nullptr;
  birdCollider = nullptr;
  Invoke(&Slingshot::CreateBird, kReloadDelay);
}
