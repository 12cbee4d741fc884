#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

#include <cstdint>

/// Shows how many of the scene's coins have been collected, as "n / total";
/// the total is the coins there are before the first frame.
class CoinCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> label;
  std::int32_t total = 0;
  std::int32_t collected = 0;

  void Start() override;
  void Update() override;
};
