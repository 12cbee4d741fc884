#include "adnet/advertisement.h"

#include "adnet/ad_network.h"

namespace adnet {

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  if (AdNetwork* n = AdNetwork::Current()) n->Initialize(gameId, testMode);
}

bool Advertisement::IsInitialized() {
  const AdNetwork* n = AdNetwork::Current();
  return n && n->isInitialized();
}

void Advertisement::AddListener(AdListener* listener) {
  if (AdNetwork* n = AdNetwork::Current()) n->AddListener(listener);
}

void Advertisement::RemoveListener(AdListener* listener) {
  if (AdNetwork* n = AdNetwork::Current()) n->RemoveListener(listener);
}

bool Advertisement::IsReady(const std::string& placementId) {
  const AdNetwork* n = AdNetwork::Current();
  return n && n->IsReady(placementId);
}

void Advertisement::Show(const std::string& placementId) {
  if (AdNetwork* n = AdNetwork::Current()) n->Show(placementId);
}

}  // namespace adnet
