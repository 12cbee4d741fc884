/*
 * Starts the ad network and leaves a coroutine polling it; the banner's position is set before it
 * is shown, once initialization is reported.
 */
#include "game/ads/banner_ad.h"

#include "adnet/advertisement.h"
#include "adnet/banner.h"
#include "adnet/game_id.h"

BannerAd::BannerAd() : gameId(adnet::ConfiguredGameId()) {}

void BannerAd::Start() {
  adnet::Advertisement::Initialize(gameId, testMode);
  StartCoroutine(ShowBannerWhenInitialized());
}

engine::Routine BannerAd::ShowBannerWhenInitialized() {
  while (!adnet::Advertisement::IsInitialized()) co_await engine::WaitForSeconds(0.5f);
  adnet::Banner::SetPosition(adnet::BannerPosition::BottomCenter);
  adnet::Banner::Show(surfacingId);
}
