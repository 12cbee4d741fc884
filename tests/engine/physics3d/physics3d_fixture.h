/*
 * Gives the 3D physics tests a headless world, short builders for common objects and a recorder
 * for contact events. A test places objects, calls Steps to let the runtime advance, then reads
 * transforms, bodies or the recorded events. Automatic stepping and gravity are static settings
 * shared by all tests in the process, so the fixture sets them before each test.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics3d/box_collider.h"
#include "engine/physics3d/collision.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/physics3d/sphere_collider.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor::testing {

/// Records what the 3D physics module tells an object.
class EventLog3D final : public engine::Behaviour {
 public:
  // The collision is copied, so its contact list can still be read many steps later. Colliders
  // given to the trigger handlers are kept as plain pointers and must not be followed once the
  // collider is destroyed.
  void OnCollisionEnter(const engine::Collision& c) override { enters.push_back(c); }
  void OnCollisionExit(const engine::Collision& c) override { exits.push_back(c); }
  void OnTriggerEnter(engine::Collider& other) override { triggerEnters.push_back(&other); }
  void OnTriggerExit(engine::Collider& other) override { triggerExits.push_back(&other); }

  std::vector<engine::Collision> EntersWith(const engine::GameObject& other) const {
    std::vector<engine::Collision> out;
    // Keeps the order of arrival, and a pair that parted and met again appears once for each
    // start.
    for (const auto& c : enters)
      if (c.gameObject == &other) out.push_back(c);
    return out;
  }

  std::vector<engine::Collision> enters, exits;
  std::vector<engine::Collider*> triggerEnters, triggerExits;
};

/// Builds small 3D physics scenes in code on a headless harness.
class Physics3DTest : public ::testing::Test {
 protected:
  Physics3DTest() {
    engine::Physics3D::SetAutoSimulation(true);
    engine::Physics3D::SetGravity({0, -9.81f, 0});
  }
  // A test may switch stepping off and end early on a failed assertion; restoring it here covers
  // that path too.
  ~Physics3DTest() override { engine::Physics3D::SetAutoSimulation(true); }

  engine::GameObject& Object(const std::string& name, engine::Vector3 position, engine::Scene* scene = nullptr) {
    // Without a scene the object comes from the harness; a given scene puts it in that scene and
    // so into that scene's physics world.
    engine::GameObject& go = scene ? scene->CreateObject(name) : h.Create(name);
    go.transform().SetPosition(position);
    return go;
  }
  /// A static box collider without a body, its top at y = 0.
  engine::GameObject& Ground(engine::Scene* scene = nullptr) {
    engine::GameObject& go = Object("Ground", {0, -0.5f, 0}, scene);
    // The box is 1 high and centred at -0.5, which puts its top at 0, so an object's resting
    // height equals the distance from its origin to its lowest point.
    go.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
    return go;
  }
  engine::GameObject& Box(const std::string& name, engine::Vector3 position, engine::Scene* scene = nullptr) {
    engine::GameObject& go = Object(name, position, scene);
    go.AddComponent<engine::Rigidbody>();
    go.AddComponent<engine::BoxCollider>();
    return go;
  }
  engine::GameObject& Ball(const std::string& name, engine::Vector3 position, engine::Scene* scene = nullptr) {
    engine::GameObject& go = Object(name, position, scene);
    go.AddComponent<engine::Rigidbody>();
    go.AddComponent<engine::SphereCollider>();
    return go;
  }
  /// Runs frames until exactly `count` more fixed steps have run.
  void Steps(int count) {
    // Waits on the fixed step counter because a frame need not run a step. The counter also
    // advances while automatic stepping is off, so a test can let time pass with the worlds
    // standing still.
    const auto until = h.runtime().time().fixedStepCount + static_cast<std::uint64_t>(count);
    while (h.runtime().time().fixedStepCount < until) h.Frames(1);
  }

  Harness h;
};

}  // namespace vantor::testing
