/*
 * Stores each pose relative to the parent and works out world values by walking up the parent
 * chain. A pose change stamps its transform with the next number of one shared counter, and the
 * cached world matrices are rebuilt on read when the largest stamp up the chain differs from the
 * one they were built for. Moving a parent therefore touches none of its children. World setters
 * convert to local values through the parent first, then stamp.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {
std::uint64_t transformClock = 0;
}

// Stamps come from one counter for all transforms, so a new stamp is larger than any earlier one,
// and a change anywhere up a chain raises its version().
void Transform::Touch() { version_ = ++transformClock; }

// With own stamp 7 and a parent stamped 9 the result is 9; stamping this transform next gives 10
// or more.
std::uint64_t Transform::version() const {
  std::uint64_t v = version_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

glm::mat4 Transform::LocalMatrix() const {
  // Applied to a point, the scale acts first, then the rotation, then the translation.
  glm::mat4 m = glm::translate(glm::mat4(1), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

const glm::mat4& Transform::WorldMatrix() const {
  const std::uint64_t now = version();
  // The cache starts at kNever, so a transform still at version 0 is computed on its first read.
  // The recursion refreshes the parents' caches on the way.
  if (worldVersion_ != now) {
    world_ = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldVersion_ = now;
  }
  return world_;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
  const std::uint64_t now = version();
  if (inverseWorldVersion_ != now) {
    inverseWorld_ = glm::inverse(WorldMatrix());
    inverseWorldVersion_ = now;
  }
  return inverseWorld_;
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Touch();
}

void Transform::SetLocalPosition(const Vector3& local) {
  localPosition_ = local;
  Touch();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& world) {
  localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
  // Normalising keeps rounding errors from building up over repeated rotations.
  localRotation_ = glm::normalize(localRotation_);
  Touch();
}

void Transform::SetLocalRotation(const Quaternion& local) {
  localRotation_ = glm::normalize(local);
  Touch();
}

float Transform::angleZ() const { return mathf::AngleZ(rotation()); }
void Transform::SetAngleZ(float degrees) { SetRotation(mathf::RotationZ(degrees)); }

Vector3 Transform::eulerAngles() const {
  Vector3 e = glm::degrees(glm::eulerAngles(rotation()));
  // Brings negative angles into the positive turn: -90 becomes 270.
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  // 2D code reads z; keep it exact for rotations about z alone.
  const Quaternion q = rotation();
  if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f) e = {0, 0, mathf::AngleZ(q)};
  return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion(glm::radians(degrees))); }

// The new turn is multiplied on the left, which makes it act about the world axis rather than the
// local one.
void Transform::RotateZ(float degrees) { SetRotation(mathf::RotationZ(degrees) * rotation()); }

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  Touch();
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(WorldMatrix() * glm::vec4(local, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(InverseWorldMatrix() * glm::vec4(world, 1));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Parenting to itself or to a descendant would close a loop, and the walks up the parents would
  // never end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // The world pose must be read before parent_ changes, since it is derived from the old parents.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->gameObject().HierarchyChanged();
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->gameObject().HierarchyChanged();
  }
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
    // Divides per axis: world scale 2 under a parent of scale 4 gives local scale 0.5.
    localScale_ = worldScale / parentScale;
  }
  // Needed even when the local pose is kept, because the new parents alone change the world
  // matrix; it also covers the direct write to localScale_.
  Touch();
  gameObject().OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// The first child with a matching name decides: for "a/b", a second child called "a" is not
// searched when the first has no "b".
Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject().name == head) {
      return slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // Clamped after the removal, so among three siblings index 9 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  parent_->gameObject().HierarchyChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace engine
