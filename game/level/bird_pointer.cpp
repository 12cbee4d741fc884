/*
 * Holds the geometry and body handling that the birds share. Pointer positions come in as screen
 * coordinates and leave as world coordinates, pulls are limited around a rest position, and bodies
 * are put at rest or handed over after a launch.
 */
#include "game/level/bird_pointer.h"

#include "engine/core/screen_view.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

engine::Vector2 PointerWorldPosition() {
  const engine::Vector3 screen = engine::Input::mousePosition();
  if (const engine::Camera* camera = engine::Camera::main()) {
    const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
    return {world.x, world.y};
  }
  return engine::ScreenView::Current().ScreenToWorld({screen.x, screen.y});
}

}  // namespace game

namespace game {

engine::Vector2 UnitOrZero(engine::Vector2 v) {
  const float length = glm::length(v);
  // Dividing by a zero length would give NaN components, which would then spread into positions
  // and forces.
  return length > 0 ? v / length : engine::Vector2(0, 0);
}

engine::Vector2 PulledBirdPosition(engine::Vector2 pointer, engine::Vector2 rest, float maxDistance) {
  // With rest (0, 0) and a maximum of 5, a pointer at (-6, 8) is 10 away and becomes (-3, 4). A
  // pointer at (3, 4) is within reach, but the limit on x below turns it into (0, 4).
  const engine::Vector2 target =
      glm::distance(pointer, rest) <= maxDistance ? pointer : rest + UnitOrZero(pointer - rest) * maxDistance;
  return {std::min(target.x, rest.x), target.y};
}

void HoldAtRest(engine::Rigidbody2D& body) {
  body.SetBodyType(engine::RigidbodyType2D::Kinematic);
  body.SetRotation(0);
  body.SetVelocity({0, 0});
  body.SetAngularVelocity(0);
  body.SetFreezeRotation(true);
}

void ResetLaunchedBird(engine::Rigidbody2D& body, engine::GameObject* nextBird, engine::ParticleSystem* trail,
                       engine::Vector2 start) {
  if (nextBird) {
    body.SetFreezeRotation(true);
    // This bird goes inactive before the next one becomes active, so the two are not active
    // together.
    body.gameObject().SetActive(false);
    nextBird->SetActive(true);
    body.SetRotation(0);
  } else {
    if (trail) trail->Stop();
    body.SetPosition(start);
    body.SetBodyType(engine::RigidbodyType2D::Kinematic);
    // A kinematic body still moves by its velocity, so leftover speed would carry the bird away
    // from start.
    body.SetVelocity({0, 0});
    body.SetRotation(0);
  }
  body.SetAngularVelocity(0);
  body.SetFreezeRotation(true);
}

}  // namespace game
