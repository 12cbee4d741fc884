#pragma once

#include "engine/physics2d/collider2d.h"

namespace engine {

/// An open chain of line segments through `points`; it has no inside.
class EdgeCollider2D final : public Collider2D {
 public:
  void SetPoints(std::vector<Vector2> points);

  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};

 protected:
  bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) override;
};

}  // namespace engine
