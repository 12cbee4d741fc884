/*
 * Takes a listener that is being destroyed out of the network it is registered with.
 */
#include "adnet/ad_listener.h"

#include "adnet/ad_network.h"

namespace adnet {

AdListener::~AdListener() {
  if (network_) network_->RemoveListener(this);
}

}  // namespace adnet
