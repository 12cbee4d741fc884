#pragma once

#include "engine/core/component.h"

/// Scrolls a pipe to the left by a fixed step per frame (not per second) and
/// keeps it at depth 0.
class pipemovement : public engine::Behaviour {
 public:
  void Update() override;
};
