#pragma once

#include "engine/physics2d/collider2d.h"

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };

/// A capsule filling `size`: two half circles joined by a rectangle along
/// `direction`. A capsule no longer than it is wide is a circle.
class CapsuleCollider2D final : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction);

  Vector2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;

 protected:
  bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) override;
};

}  // namespace engine
