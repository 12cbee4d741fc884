/*
 * Passes banner calls to the current runtime's network; without one they are dropped, so a
 * position set too early is not kept.
 */
#include "adnet/banner.h"

#include "adnet/ad_system.h"

namespace adnet {

void Banner::SetPosition(BannerPosition position) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->SetBannerPosition(position);
}

void Banner::Show(const std::string& placementId) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->ShowBanner(placementId);
}

void Banner::Hide(bool destroy) {
  if (AdNetwork* n = AdSystem::CurrentNetwork()) n->HideBanner(destroy);
}

}  // namespace adnet
