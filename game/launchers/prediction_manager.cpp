/*
 * Runs two 3D worlds side by side: FixedUpdate steps the playing one, and predict steps the
 * prediction one many times within a single call. Start has to run first, since it creates the
 * scene and both world handles that the other methods check for validity. Obstacle copies stay in
 * dummyObstacles until the component is destroyed.
 */
#include "game/launchers/prediction_manager.h"

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics_scene_field.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/serial/instantiate.h"

#include <algorithm>

void PredictionManager::Start() {
  // A duplicate removes itself in its creation step; it must not make a scene first.
  if (_instance.get() != this) return;
  // From here on the playing world moves only through FixedUpdate.
  engine::Physics3D::SetAutoSimulation(false);
  currentScene = engine::SceneManager::GetActiveScene().handle;
  currentPhysicsScene = engine::PhysicsScene(currentScene);
  predictionScene = engine::SceneManager::CreateScene("Prediction");
  predictionPhysicsScene = engine::PhysicsScene(predictionScene);
  lineRenderer = GetComponent<engine::LineRenderer>();
}

void PredictionManager::FixedUpdate() {
  if (currentPhysicsScene.IsValid()) currentPhysicsScene.Simulate(engine::Time::fixedDeltaTime());
}

void PredictionManager::OnDestroy() { killAllObstacles(); }

void PredictionManager::copyAllObstacles() {
  // Without the prediction scene a copy would stay in the playing scene and be hit for real.
  if (!obstacles || !predictionScene.IsValid()) return;
  // The list is held by value, so the loop does not depend on the hierarchy staying unchanged
  // while copies are made.
  const std::vector<engine::Transform*> children = obstacles->transform().children();
  for (engine::Transform* child : children) {
    engine::GameObject& original = child->gameObject();
    if (!original.GetComponent<engine::Collider>()) continue;
    engine::GameObject* copy = engine::Instantiate(&original, child->position(), child->rotation());
    if (!copy) continue;
    // Only the drawing is switched off; the collider still has to stop the simulated projectile.
    if (auto* renderer = copy->GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
    engine::SceneManager::MoveGameObjectToScene(copy, predictionScene);
    dummyObstacles.emplace_back(copy);
  }
}

void PredictionManager::predict(engine::GameObject* subject, engine::Vector3 currentPosition, engine::Vector3 force) {
  if (!currentPhysicsScene.IsValid() || !predictionPhysicsScene.IsValid()) return;
  if (!dummy) {
    if (!subject) return;
    engine::GameObject* copy = engine::Instantiate(subject);
    if (!copy) return;
    engine::SceneManager::MoveGameObjectToScene(copy, predictionScene);
    dummy = copy;
  }
  dummy->transform().SetPosition(currentPosition);
  if (auto* body = dummy->GetComponent<engine::Rigidbody>()) body->AddForce(force, engine::ForceMode::Impulse);
  // A negative maxIterations counts as 0, which leaves an empty line and takes no steps.
  const int points = std::max(0, maxIterations);
  if (lineRenderer) {
    lineRenderer->SetPositionCount(0);
    lineRenderer->SetPositionCount(points);
  }
  const float step = engine::Time::fixedDeltaTime();
  for (int i = 0; i < points; ++i) {
    // The step comes before the point is stored, so point 0 lies one step after the launch. With
    // 50 points and a step of 0.02 s the line covers one second.
    predictionPhysicsScene.Simulate(step);
    if (lineRenderer) lineRenderer->SetPosition(i, dummy->transform().position());
  }
  engine::Destroy(dummy.get());
}

void PredictionManager::killAllObstacles() {
  for (const auto& copy : dummyObstacles) engine::Destroy(copy.get());
  // Clearing the list keeps a later call from destroying the same copies again.
  dummyObstacles.clear();
}
