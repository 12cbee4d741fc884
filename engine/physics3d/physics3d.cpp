/*
 * Holds the process-wide gravity and auto-simulation switch, and pushes gravity changes to the
 * worlds of the loaded scenes.
 */
#include "engine/physics3d/physics3d.h"

#include "engine/core/runtime.h"
#include "engine/physics3d/physics_world3d.h"

namespace engine {
namespace {

struct Settings {
  Vector3 gravity{0, -9.81f, 0};
  bool autoSimulation = true;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

Vector3 Physics3D::gravity() { return Current().gravity; }

// Stored before the worlds are told, since ApplyGravity receives no value. Without a runtime it is
// only stored, and scenes without a 3D world are passed over.
void Physics3D::SetGravity(Vector3 gravity) {
  Current().gravity = gravity;
  if (Runtime* runtime = Runtime::Current())
    for (Scene* scene : runtime->loadedScenes())
      if (auto* world = scene->FindData<PhysicsWorld3D>()) world->ApplyGravity();
}

bool Physics3D::autoSimulation() { return Current().autoSimulation; }
void Physics3D::SetAutoSimulation(bool on) { Current().autoSimulation = on; }

}  // namespace engine
