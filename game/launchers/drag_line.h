#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "game/level/bird_new.h"

/// The rubber band of the scene's BirdNew: from the bird's rest position to the
/// bird while it is dragged. Looks for the bird again while none is dragged, so
/// the next bird that takes over is found.
class DragLine : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::Ref<BirdNew> _bird;

  /// How far in front of the bird the band's fixed end lies.
  static constexpr float kFrontOffset = -0.1f;

  void Start() override;
  void Update() override;
};
