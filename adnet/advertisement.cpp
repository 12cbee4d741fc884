/*
 * Forwards each client call to the current runtime's network, looked up anew every time, so no
 * pointer to a network is kept between calls. Without a network, queries answer false and the
 * other calls are dropped; a listener added then is not remembered for later.
 */
#include "adnet/advertisement.h"

#include "adnet/ad_system.h"

namespace adnet {

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->Initialize(gameId, testMode);
}

bool Advertisement::IsInitialized() {
  const AdNetwork* n = AdSystem::CurrentNetwork();
  return n && n->isInitialized();
}

void Advertisement::AddListener(AdListener* listener) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->AddListener(listener);
}

void Advertisement::RemoveListener(AdListener* listener) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->RemoveListener(listener);
}

bool Advertisement::IsReady(const std::string& placementId) {
  const AdNetwork* n = AdSystem::CurrentNetwork();
  return n && n->IsReady(placementId);
}

void Advertisement::Show(const std::string& placementId) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->Show(placementId);
}

}  // namespace adnet
