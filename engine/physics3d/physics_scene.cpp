/*
 * Looks the scene up through its handle on each call and steps that scene's own world.
 */
#include "engine/physics3d/physics_scene.h"

#include "engine/core/runtime.h"
#include "engine/physics3d/physics_world3d.h"

namespace engine {

PhysicsScene PhysicsScene::Active() {
  Runtime* runtime = Runtime::Current();
  return runtime ? PhysicsScene(runtime->activeScene().handle()) : PhysicsScene();
}

bool PhysicsScene::Simulate(float step) const {
  Scene* scene = scene_.get();
  // Written as a negation so NaN is refused too.
  if (!scene || !(step > 0)) return false;
  scene->Data<PhysicsWorld3D>().Step(step);
  return true;
}

}  // namespace engine
