#pragma once

#include "adnet/banner_position.h"

#include <string>

namespace adnet {

/// The banner operations of the network, on the running game's network.
class Banner {
 public:
  /// Where the banner shows.
  static void SetPosition(BannerPosition position);
  /// Shows the banner placement at the set position, now or once it is ready.
  static void Show(const std::string& placementId);
  /// Hides the banner; it stays loaded unless `destroy`.
  static void Hide(bool destroy = false);
};

}  // namespace adnet
