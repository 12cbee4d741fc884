/*
 * Gives physics tests a harness to run, helpers that put objects with bodies and colliders into
 * its scene, and a component that records callbacks. The helpers return references, so a test can
 * adjust what it built before it lets time pass. Time moves only when frames are run, through
 * StepOnce or the harness itself. What EventLog gathers meanwhile stays in order of arrival until
 * the test reads it.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vantor::testing {

/// Records what the physics module tells an object.
class EventLog final : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    // Stored before the hook runs, so code in onEnter already finds this contact in enters.
    enters.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionExit2D(const engine::Collision2D& c) override { exits.push_back(c); }
  void OnTriggerEnter2D(engine::Collider2D& other) override { triggerEnters.push_back(&other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { triggerExits.push_back(&other); }
  void OnMouseDown() override { mouse.push_back("down"); }
  void OnMouseDrag() override { mouse.push_back("drag"); }
  void OnMouseUp() override { mouse.push_back("up"); }
  void OnMouseEnter() override { mouse.push_back("enter"); }
  void OnMouseExit() override { mouse.push_back("exit"); }

  /// Entries whose other collider sits on `other`.
  std::vector<engine::Collision2D> EntersWith(const engine::GameObject& other) const {
    // Objects are compared by address, so two that share a name are told apart.
    std::vector<engine::Collision2D> out;
    for (const auto& c : enters)
      if (c.gameObject == &other) out.push_back(c);
    return out;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& m : mouse) n += m == event;
    return n;
  }

  std::vector<engine::Collision2D> enters, exits;
  // These pointers are not owned and must not be followed once their collider is destroyed.
  std::vector<engine::Collider2D*> triggerEnters, triggerExits;
  std::vector<std::string> mouse;
  // Empty unless a test sets it; it lets a test act from inside the collision callback.
  std::function<void(const engine::Collision2D&)> onEnter;
};

/// Builds small physics scenes in code on a headless harness.
class PhysicsTest : public ::testing::Test {
 protected:
  engine::GameObject& Object(const std::string& name, engine::Vector2 position) {
    engine::GameObject& go = h.Create(name);
    // Depth is set to 0 here; a test that needs another z must set the position again.
    go.transform().SetPosition({position.x, position.y, 0});
    return go;
  }
  /// A static box collider without a body.
  engine::GameObject& Ground(engine::Vector2 position = {0, -0.5f}, engine::Vector2 size = {40, 1}) {
    // With the default arguments the top face lies at y = 0, so a unit box at rest on it has its
    // centre at 0.5.
    engine::GameObject& go = Object("Ground", position);
    go.AddComponent<engine::BoxCollider2D>().SetSize(size);
    return go;
  }
  engine::Rigidbody2D& Body(engine::GameObject& go, engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic,
                            float mass = 1) {
    auto& rb = go.AddComponent<engine::Rigidbody2D>();
    rb.SetBodyType(type);
    rb.SetMass(mass);
    return rb;
  }
  engine::GameObject& Box(const std::string& name, engine::Vector2 position, engine::Vector2 size = {1, 1},
                          engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic) {
    engine::GameObject& go = Object(name, position);
    // The mass stays at the default of 1; a test that wants another sets it on the Rigidbody2D
    // afterwards.
    Body(go, type);
    go.AddComponent<engine::BoxCollider2D>().SetSize(size);
    return go;
  }
  engine::GameObject& Ball(const std::string& name, engine::Vector2 position, float radius = 0.5f) {
    engine::GameObject& go = Object(name, position);
    Body(go);
    go.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
    return go;
  }
  /// Runs frames until exactly one more fixed step has run.
  void StepOnce() {
    // A frame need not contain a fixed step, so frames are run until the counter moves. This
    // relies on a frame holding at most one step, and it would not end if the frames stopped
    // advancing fixed time.
    const auto before = h.runtime().time().fixedStepCount;
    while (h.runtime().time().fixedStepCount == before) h.Frames(1);
  }
  static engine::Vector2 Pos(const engine::GameObject& go) {
    // Reads the transform and not the body, so checks made with it also cover the copying of the
    // pose from one to the other.
    const engine::Vector3 p = go.transform().position();
    return {p.x, p.y};
  }

  // googletest constructs a new fixture for each test, so no two tests share a harness.
  Harness h;
};

}  // namespace vantor::testing
