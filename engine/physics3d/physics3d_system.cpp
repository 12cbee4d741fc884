/*
 * Steps the 3D worlds of the loaded scenes while auto-simulation is on, and carries bodies and
 * colliders over when an object changes scene.
 */
#include "engine/physics3d/physics3d_system.h"

#include "engine/core/runtime.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics_world3d.h"
#include "engine/physics3d/rigidbody.h"

namespace engine {

void Physics3DSystem::FixedStep(Runtime& runtime, float step) {
  if (!Physics3D::autoSimulation()) return;
  for (Scene* scene : runtime.loadedScenes())
    if (auto* world = scene->FindData<PhysicsWorld3D>()) world->Step(step);
}

void Physics3DSystem::ObjectMoved(Runtime&, GameObject& root, Scene&) {
  // Bodies first: they take their colliders along.
  for (Rigidbody* rb : root.GetComponentsInChildren<Rigidbody>(true)) rb->Migrate();
  // Colliders with a host are left to their body. A live one without an object has a null
  // ownWorld_, so it is rebuilt too.
  for (Collider* c : root.GetComponentsInChildren<Collider>(true))
    if (c->live_ && !c->host_ && c->ownWorld_ != &PhysicsWorld3D::Of(c->gameObject())) c->Rebuild();
}

}  // namespace engine
