#include "game/launchers/prediction_launcher.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/serial/instantiate.h"
#include "game/launchers/prediction_manager.h"

#include <glm/geometric.hpp>

#include <algorithm>

engine::Vector3 PredictionLauncher::LaunchPoint() const {
  // The ball stays above the ground; the aim keeps the whole pull.
  engine::Vector3 point = transform().position() - pull;
  point.y = std::max(point.y, lowestLaunchY);
  return point;
}

void PredictionLauncher::OnMouseDown() {
  aiming = true;
  pull = engine::Vector3(0);
  if (pauseWhileAiming) pauseWhileAiming->SetEnabled(false);
  if (!copied) {
    PredictionManager::instance()->copyAllObstacles();
    copied = true;
  }
}

void PredictionLauncher::OnMouseDrag() {
  if (!aiming) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::Vector3 pointer = camera->ScreenToWorldPoint(engine::Input::mousePosition());
  const engine::Vector3 seat = transform().position();
  pointer.z = seat.z;
  pull = seat - pointer;
  if (const float length = glm::length(pull); length > maxPull) pull *= maxPull / length;
  PlaceBall();
  if (glm::length(pull) < minPull) return;
  // Every frame of the aim, changed or not: the copy of the projectile, drawn
  // for the frame at the end of its path, then marks steadily where it stops.
  PredictionManager::instance()->predict(projectile.get(), LaunchPoint(), pull * forceFactor);
}

void PredictionLauncher::OnMouseUp() {
  if (!aiming) return;
  aiming = false;
  resumePaused = true;
  const engine::Vector3 from = LaunchPoint();
  const bool launch = glm::length(pull) >= minPull && projectile;
  const engine::Vector3 impulse = pull * forceFactor;
  pull = engine::Vector3(0);
  PlaceBall();
  if (!launch) return;
  engine::Destroy(flying.get());  // one shot in the air at a time
  engine::GameObject* shot = engine::Instantiate(projectile.get(), from, engine::Quaternion(1, 0, 0, 0));
  if (!shot) return;
  if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->AddForce(impulse, engine::ForceMode::Impulse);
  flying = shot;
  engine::Destroy(shot, flightTime);
}

void PredictionLauncher::LateUpdate() {
  // A frame after the release, so the paused component never sees this press's release.
  if (!resumePaused) return;
  resumePaused = false;
  if (pauseWhileAiming) pauseWhileAiming->SetEnabled(true);
}

void PredictionLauncher::PlaceBall() {
  if (ball) ball->SetPosition(LaunchPoint());
}
