#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// One point of a contact: where it is and the normal, pointing from the other
/// collider towards the receiving one.
struct ContactPoint2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};
};

/// What a contact handler is told about a contact. Seen from the receiving
/// collider (`otherCollider`); `gameObject`, `collider` and `rigidbody` are the
/// other side's, as game code reads them.
struct Collision2D {
  GameObject* gameObject = nullptr;
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;
  /// The other body's velocity relative to the receiving one, before the step resolved the contact.
  Vector2 relativeVelocity{0, 0};
  /// Empty for exits.
  std::vector<ContactPoint2D> contacts;

  /// The first contact point, or a zero point when there is none.
  ContactPoint2D GetContact(int index) const {
    return index >= 0 && index < static_cast<int>(contacts.size()) ? contacts[static_cast<size_t>(index)]
                                                                   : ContactPoint2D{};
  }
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
