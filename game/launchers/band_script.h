#pragma once

#include "engine/core/component.h"

#include <cstdint>

/// Shows or hides the band drawn by the line renderer of its own object, as
/// the launchers say through the process-wide `BandVisible`.
class BandScript : public engine::Behaviour {
 public:
  /// 1 hides every band; any other value shows them. Kept across scene loads.
  static std::int32_t BandVisible;

  void Update() override;
};
