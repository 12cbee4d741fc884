#pragma once

#include "adnet/ad_listener.h"
#include "engine/core/routine.h"
#include "game/level/services.h"

#include <functional>
#include <string>

/// The ad presenter: initializes the network, shows the level banner (retried
/// every second until it is ready), the full-screen video and the rewarded
/// video, and listens to the network. It detaches itself from the network when
/// destroyed, so no notification reaches a destroyed presenter.
class InitializeAds : public AdPresenter, public adnet::AdListener {
 public:
  InitializeAds();

  std::string gameId;
  /// The callback of the latest PlayRewardedAd; run when a rewarded video was watched to its end.
  std::function<void()> onRewardedAdSuccess;

  void Start() override;
  void OnDestroy() override;

  /// Shows the banner "banner" at bottom centre, now or, retrying each second, once it is ready.
  void ShowBanner() override;
  /// Hides the banner; it stays loaded.
  void HideBanner() override;
  /// Shows the full-screen "video" when it is ready; otherwise nothing.
  void PlayAd() override;
  /// Keeps `onSuccess` and shows "rewardedVideo" when it is ready (else logs that it is not).
  void PlayRewardedAd(std::function<void()> onSuccess) override;
  /// Waits a second, then tries the banner again.
  engine::Routine RepeatShowBanner();

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, adnet::ShowResult showResult) override;
};
