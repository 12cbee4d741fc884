#pragma once

#include "adnet/ad_listener.h"
#include "adnet/ad_view.h"
#include "adnet/banner_position.h"
#include "adnet/network_settings.h"
#include "adnet/show_result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace adnet {

/// The offline advertising network: initialization, placements that become
/// ready after their settings' times, full-screen shows with their countdown
/// and skip, and one banner. Time passes only through Advance, which also
/// delivers the queued notifications, so listeners hear from it on the main
/// thread during a frame and never inside the call that caused them.
class AdNetwork {
 public:
  explicit AdNetwork(NetworkSettings settings);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  /// Where advertisements are drawn (nullptr: nowhere). The caller keeps it alive.
  void SetView(AdView* view) { view_ = view; }
  const NetworkSettings& settings() const { return settings_; }

  /// Starts initialization with a seven-digit game id; it completes
  /// `initializeSeconds` later. A bad id, or another id after the first, is
  /// reported as an error notification; the same id again changes nothing.
  void Initialize(const std::string& gameId, bool testMode);
  /// Whether initialization has completed.
  bool isInitialized() const { return state_ == State::Initialized; }
  /// Whether advertisements carry the "Test Ad" label (the first accepted Initialize decides).
  bool testMode() const { return testMode_; }

  /// Adds a listener of every later notification; adding it twice changes nothing.
  void AddListener(AdListener* listener);
  /// Removes a listener; it hears nothing more, even of notifications already queued.
  void RemoveListener(AdListener* listener);

  /// Whether the placement ("" for the default) can show an advertisement now.
  bool IsReady(const std::string& placementId = "") const;
  /// Shows the full-screen placement ("" for the default). Its start and end
  /// come as notifications; a placement that is not ready, or a show while
  /// another runs, ends at once as Failed; an unknown or banner placement is an error.
  void Show(const std::string& placementId = "");
  /// Ends the running advertisement as Skipped, if its skip time has come.
  void Skip();

  /// Where the banner shows.
  void SetBannerPosition(BannerPosition position);
  /// Shows the banner placement at the set position, at once when it is ready,
  /// else as soon as it is. Before initialization, or for a placement that is
  /// not a banner, it is an error notification.
  void ShowBanner(const std::string& placementId);
  /// Hides the banner; with `destroy` it is unloaded and must become ready again.
  void HideBanner(bool destroy = false);

  /// The running full-screen placement, "" when none.
  const std::string& showing() const { return showing_; }
  /// Seconds until the running advertisement ends.
  float secondsLeft() const;
  /// Whether the running advertisement can be skipped now.
  bool canSkip() const;
  /// The banner placement on screen, "" when none.
  const std::string& bannerShown() const { return bannerShown_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  /// Accepted banner show requests so far (for reports and tests).
  std::uint32_t bannerShowRequests() const { return bannerShowRequests_; }

  /// Once initialization has begun, has the view make ready the pictures the next
  /// full-screen ad and banner may show, so that showing them loads nothing (asked at
  /// initialization and at every scene load).
  void PrepareUpcoming();

  /// Lets `seconds` pass: initialization, readiness, the running advertisement;
  /// then delivers the notifications queued so far.
  void Advance(float seconds);

 private:
  enum class State { Uninitialized, Initializing, Initialized };
  struct Slot {
    const Placement* placement;
    bool ready = false;
    bool pending = false;  // readyAt is set
    double readyAt = 0;
  };

  Slot* Find(const std::string& placementId);
  const Slot* Find(const std::string& placementId) const;
  const std::string& Resolve(const std::string& placementId) const;
  void Schedule(Slot& slot, double from, float delay);
  void End(ShowResult result);
  void PresentBanner();
  void Error(const std::string& message);
  void Notify(std::function<void(AdListener&)> call);

  NetworkSettings settings_;
  std::vector<Slot> slots_;
  std::vector<AdListener*> listeners_;
  std::vector<std::function<void(AdListener&)>> queue_;
  AdView* view_ = nullptr;
  State state_ = State::Uninitialized;
  std::string gameId_;
  bool testMode_ = false;
  double clock_ = 0;
  double initializedAt_ = 0;

  std::string showing_;
  double showStarted_ = 0;
  std::size_t cardsShown_ = 0;

  std::string bannerWanted_;  // asked for, shown once ready
  std::string bannerShown_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::size_t bannersShown_ = 0;
  std::uint32_t bannerShowRequests_ = 0;
};

}  // namespace adnet
