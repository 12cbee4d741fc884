#pragma once

#include "engine/core/component.h"

#include <cstdint>

/// The run score, shared by the whole game and kept across scene loads.
class ScoreScript : public engine::Behaviour {
 public:
  static std::int32_t scoreValue;
  static std::int32_t highscoreValue;
};
