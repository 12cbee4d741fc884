#include "adnet/banner.h"

#include "adnet/ad_network.h"

namespace adnet {

void Banner::SetPosition(BannerPosition position) {
  if (AdNetwork* n = AdNetwork::Current()) n->SetBannerPosition(position);
}

void Banner::Show(const std::string& placementId) {
  if (AdNetwork* n = AdNetwork::Current()) n->ShowBanner(placementId);
}

void Banner::Hide(bool destroy) {
  if (AdNetwork* n = AdNetwork::Current()) n->HideBanner(destroy);
}

}  // namespace adnet
