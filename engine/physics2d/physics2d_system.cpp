#include "engine/physics2d/physics2d_system.h"

#include "engine/core/runtime.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/physics_world2d.h"

namespace engine {

Physics2DSystem::Physics2DSystem(Runtime& runtime, const PhysicsSettings& settings) {
  Physics2D::Configure(settings);
  runtime.time().fixedDeltaTime = settings.fixedTimestep;
}

void Physics2DSystem::FixedStep(Runtime& runtime, float step) {
  for (Scene* scene : runtime.loadedScenes())
    if (auto* world = scene->FindData<PhysicsWorld2D>()) world->Step(step);
}

void Physics2DSystem::PointerEvents(Runtime&) { pointer_.Update(); }

void Physics2DSystem::SceneUnloading(Runtime&, Scene& scene) {
  // Objects kept through the load still sit in this scene's world: move them first.
  if (auto* world = scene.FindData<PhysicsWorld2D>()) world->MigrateStrangers();
}

}  // namespace engine
