#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <functional>

/// The ad presenter as level code reaches it through authored references.
/// The advertising component implements it; an empty reference skips the request.
class AdPresenter : public engine::Behaviour {
 public:
  /// Shows the banner of the level screen.
  virtual void ShowBanner() = 0;
  /// Hides the banner.
  virtual void HideBanner() = 0;
  /// Shows a full-screen advertisement when one is ready; never waits for it.
  virtual void PlayAd() = 0;
  /// Shows a rewarded advertisement; `onSuccess` runs once it was watched to the end.
  virtual void PlayRewardedAd(std::function<void()> onSuccess) = 0;
};

/// The score submitter as level code reaches it through authored references.
/// The leaderboard component implements it and sends only after its own login.
class ScoreSubmitter : public engine::Behaviour {
 public:
  /// Submits `score` as the player's leaderboard statistic.
  virtual void SendLeaderBoard(std::int32_t score) = 0;
};
