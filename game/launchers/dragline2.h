#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "game/level/bird.h"

/// The rubber band of the scene's Bird, found once: from the bird's rest
/// position to the bird while it is dragged.
class Dragline2 : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> _lineRenderer2;
  engine::Ref<Bird> _bird;

  static constexpr float kFrontOffset = -0.1f;

  void Start() override;
  void Update() override;
};
