#pragma once

#include "engine/physics3d/collider.h"

namespace engine {

/// A box of `size` around the centre.
class BoxCollider final : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

  Vector3 size_{1, 1, 1};

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, std::string& error) const override;
};

}  // namespace engine
