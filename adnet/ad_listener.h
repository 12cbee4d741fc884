#pragma once

#include "adnet/show_result.h"

#include <string>

namespace adnet {

class AdNetwork;

/// Receives the network's notifications, on the main thread during a frame.
/// A listener detaches itself from the network when it goes.
class AdListener {
 public:
  virtual ~AdListener();

  /// A placement has an advertisement ready.
  virtual void OnAdsReady(const std::string& placementId) = 0;
  /// The network reports an error.
  virtual void OnAdsDidError(const std::string& message) = 0;
  /// A full-screen advertisement has started.
  virtual void OnAdsDidStart(const std::string& placementId) = 0;
  /// A full-screen advertisement has ended.
  virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;

 private:
  friend class AdNetwork;
  AdNetwork* network_ = nullptr;  // where it is registered
};

}  // namespace adnet
