#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

/// Starts the trail behind a bird when the pointer lets go of it.
class birdtrail : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> _particleSystem;

  void OnMouseUp() override;
};
