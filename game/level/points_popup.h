#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

/// The floating points shown where something scored: rises, fades out, and
/// then removes its object.
class PointsPopup : public engine::Behaviour {
 public:
  /// World units per second upwards.
  float riseSpeed = 1.2f;
  /// Seconds until it is gone.
  float lifetime = 1.2f;
  float age = 0;

  void Start() override;
  void Update() override;

 private:
  // What fades, gathered once at Start (a popup's children stay as they were made);
  // only those active in the hierarchy fade.
  std::vector<engine::Ref<engine::TextMesh>> texts_;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites_;
};
