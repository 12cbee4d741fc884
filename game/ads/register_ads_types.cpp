/*
 * Enters the ad components into the shared type registry, each under a string name with its base
 * type, binding members by pointer in chained calls.
 */
#include "game/ads/register_ads_types.h"

#include "engine/serial/type_registry.h"
#include "game/ads/ads_manager.h"
#include "game/ads/banner_ad.h"
#include "game/ads/initialize_ads.h"
#include "game/ads/interstitial_ads_script.h"

void RegisterAdsTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  // The presenter's id is the deployment's setting, never the scene's.
  r.Add<InitializeAds, AdPresenter>("InitializeAds").Working("gameId", &InitializeAds::gameId);
  // Here the id and test mode are Field entries, while the interstitial component below gives them
  // as Working.
  r.Add<BannerAd, engine::Behaviour>("BannerAd")
      .Field("gameId", &BannerAd::gameId)
      .Field("surfacingId", &BannerAd::surfacingId)
      .Field("testMode", &BannerAd::testMode);
  r.Add<InterstitialAdsScript, engine::Behaviour>("InterstitialAdsScript")
      .Working("gameId", &InterstitialAdsScript::gameId)
      .Working("testMode", &InterstitialAdsScript::testMode)
      .Method("ShowInterstitialAd", &InterstitialAdsScript::ShowInterstitialAd);
  // Registered without members, since the class declares none.
  r.Add<AdsManager, engine::Behaviour>("AdsManager");
}
