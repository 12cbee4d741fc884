#pragma once

#include "adnet/ad_listener.h"

#include <string>

namespace adnet {

/// The client operations of the network, on the running game's network
/// (AdSystem::CurrentNetwork()). Without one, nothing shows and nothing is ready.
class Advertisement {
 public:
  /// Initializes the network with a seven-digit game id and the test-mode flag.
  static void Initialize(const std::string& gameId, bool testMode);
  /// Whether initialization has completed.
  static bool IsInitialized();
  /// Adds a listener of the network's notifications.
  static void AddListener(AdListener* listener);
  /// Removes a listener; it hears nothing more.
  static void RemoveListener(AdListener* listener);
  /// Whether the placement ("" for the default placement) can show now.
  static bool IsReady(const std::string& placementId = "");
  /// Shows the placement ("" for the default) full screen; its end comes as the finish notification.
  static void Show(const std::string& placementId = "");
};

}  // namespace adnet
