#pragma once

#include "engine/physics2d/collider2d.h"

namespace engine {

/// A circle of `radius` around the offset; scaled by the larger scale factor.
class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  float radius_ = 0.5f;

 protected:
  bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) override;
};

}  // namespace engine
