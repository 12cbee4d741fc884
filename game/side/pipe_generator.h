#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>

/// Clones the pipe template every `kInterval` physics steps, the first on the
/// first step, at one of four heights around the template's; each clone is
/// destroyed `kLifetime` seconds after it was made.
class pipeGenerator : public engine::Behaviour {
 public:
  static constexpr std::int32_t kInterval = 100;
  static constexpr float kLifetime = 15;

  engine::Ref<engine::GameObject> pipes;
  std::int32_t timer = kInterval;

  void FixedUpdate() override;
};
