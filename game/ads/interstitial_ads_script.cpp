/*
 * Requests the network's default placement on start without asking whether it is ready, while the
 * later call on demand checks first and logs when it is not.
 */
#include "game/ads/interstitial_ads_script.h"

#include "adnet/advertisement.h"
#include "adnet/game_id.h"
#include "engine/core/debug.h"

InterstitialAdsScript::InterstitialAdsScript() : gameId(adnet::ConfiguredGameId()) {}

void InterstitialAdsScript::Start() {
  adnet::Advertisement::Initialize(gameId, testMode);
  adnet::Advertisement::Show();
}

void InterstitialAdsScript::ShowInterstitialAd() {
  if (adnet::Advertisement::IsReady()) adnet::Advertisement::Show();
  else engine::Debug::Log("Interstitial ad not ready at the moment! Please try again later!");
}
