#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace engine {

/// Position, rotation and scale of a game object, and its place in the hierarchy.
/// World values are derived from the parents on each read.
class Transform final : public Component {
 public:
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& local);

  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& local);
  /// The world rotation about z in degrees, as 2D code uses it.
  float angleZ() const;
  void SetAngleZ(float degrees);
  /// Euler angles in degrees (x, y, z); 2D code reads z.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  /// Rotates by `degrees` about the world z axis.
  void RotateZ(float degrees);

  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale);
  /// The product of the scales up the hierarchy (rotation ignored).
  Vector3 lossyScale() const;

  /// World directions of the local axes.
  Vector3 up() const;
  Vector3 right() const;
  Vector3 forward() const;

  /// Local point to world, and back.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  /// Local direction to world (rotation only).
  Vector3 TransformDirection(const Vector3& local) const;

  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// The direct child with that name, or nullptr; "a/b" walks down.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  /// Moves this transform to a position among its siblings.
  void SetSiblingIndex(int index);
  int GetSiblingIndex() const;

  /// Grows whenever this transform or one of its parents changes; lets modules
  /// notice moves by code cheaply.
  std::uint64_t version() const;

 private:
  friend class GameObject;
  friend class Runtime;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;

  void Touch();
  glm::mat4 LocalMatrix() const;
  /// Worked out again only when version() has moved since the last call (bodies write their
  /// poses back through their parents' inverse every step).
  const glm::mat4& WorldMatrix() const;
  const glm::mat4& InverseWorldMatrix() const;

  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  mutable glm::mat4 world_{1};
  mutable glm::mat4 inverseWorld_{1};
  mutable std::uint64_t worldVersion_ = kNever;
  mutable std::uint64_t inverseWorldVersion_ = kNever;
};

}  // namespace engine
