#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a 3D contact: where it is and the normal, pointing from the
/// other collider towards the receiving one.
struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  /// Negative while the shapes overlap.
  float separation = 0;
};

/// What a 3D contact handler is told, seen from the receiving collider
/// (`otherCollider`); `gameObject`, `collider` and `rigidbody` are the other side's.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Collider* otherCollider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Rigidbody* otherRigidbody = nullptr;
  /// The other body's velocity relative to the receiving one, before the step.
  Vector3 relativeVelocity{0, 0, 0};
  /// Empty for exits.
  std::vector<ContactPoint> contacts;

  /// The contact at `index`, or a zero point when there is none.
  ContactPoint GetContact(int index) const {
    return index >= 0 && index < static_cast<int>(contacts.size()) ? contacts[static_cast<size_t>(index)]
                                                                   : ContactPoint{};
  }
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
