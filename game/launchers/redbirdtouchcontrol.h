#pragma once

#include "engine/core/component.h"

/// Sideways steering while the primary pointer button is held, by the pointer's
/// viewport x: beyond the right edge (x > 1) it moves along local +x, beyond
/// x < -1 along local -x, by `moveSpeed` each physics step. A pointer on the
/// screen lies between and never moves it.
class redbirdtouchcontrol : public engine::Behaviour {
 public:
  float moveSpeed = 0;

  void FixedUpdate() override;
};
