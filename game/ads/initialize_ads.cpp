/*
 * Drives banner, video and rewarded placements through the ad network and receives its
 * notifications. While the banner is not ready, ShowBanner and RepeatShowBanner start each other
 * in turn, one second apart, until an attempt succeeds; the reward callback is stored at request
 * time and run later from OnAdsDidFinish.
 */
#include "game/ads/initialize_ads.h"

#include "adnet/advertisement.h"
#include "adnet/banner.h"
#include "adnet/game_id.h"
#include "engine/core/debug.h"

InitializeAds::InitializeAds() : gameId(adnet::ConfiguredGameId()) {}

void InitializeAds::Start() {
  adnet::Advertisement::Initialize(gameId, false);
  adnet::Advertisement::AddListener(this);
  ShowBanner();
}

void InitializeAds::OnDestroy() { adnet::Advertisement::RemoveListener(this); }

void InitializeAds::ShowBanner() {
  if (adnet::Advertisement::IsReady("banner")) {
    adnet::Banner::SetPosition(adnet::BannerPosition::BottomCenter);
    adnet::Banner::Show("banner");
    return;
  }
  StartCoroutine(RepeatShowBanner());
}

engine::Routine InitializeAds::RepeatShowBanner() {
  co_await engine::WaitForSeconds(1);
  ShowBanner();
}

void InitializeAds::HideBanner() { adnet::Banner::Hide(false); }

void InitializeAds::PlayAd() {
  if (adnet::Advertisement::IsReady("video")) adnet::Advertisement::Show("video");
}

void InitializeAds::PlayRewardedAd(std::function<void()> onSuccess) {
  // Stored before the ready check, so a request that shows nothing still replaces the earlier
  // callback.
  onRewardedAdSuccess = std::move(onSuccess);
  if (adnet::Advertisement::IsReady("rewardedVideo")) adnet::Advertisement::Show("rewardedVideo");
  else engine::Debug::Log("PlayRewardedAd ad is not ready!");
}

void InitializeAds::OnAdsReady(const std::string&) { engine::Debug::Log("Ads are Ready"); }

void InitializeAds::OnAdsDidError(const std::string& message) { engine::Debug::Log("Error: " + message); }

void InitializeAds::OnAdsDidStart(const std::string&) { engine::Debug::Log("Video Started"); }

void InitializeAds::OnAdsDidFinish(const std::string& placementId, adnet::ShowResult showResult) {
  // Any other result or placement runs nothing, and the test for an empty std::function keeps the
  // call from throwing.
  if (showResult == adnet::ShowResult::Finished && placementId == "rewardedVideo" && onRewardedAdSuccess)
    onRewardedAdSuccess();
}
