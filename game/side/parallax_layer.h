#pragma once

#include "engine/core/component.h"

/// A backdrop layer that scrolls left by `speed` units per frame and wraps
/// around every `width` units, so its tiles seem endless; slower layers seem
/// farther away.
class ParallaxLayer : public engine::Behaviour {
 public:
  float speed = 0.01f;
  float width = 20;
  float startX = 0;

  void Start() override;
  void Update() override;
};
