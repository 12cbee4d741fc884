#pragma once

#include "engine/physics2d/collider2d.h"

namespace engine {

/// A rectangle of `size` around the offset.
class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

  Vector2 size_{1, 1};

 protected:
  bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) override;
};

}  // namespace engine
