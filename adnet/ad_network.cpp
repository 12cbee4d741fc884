/*
 * Runs the ad network on a clock of its own: calls change state and queue notifications, and
 * Advance moves the clock, acts on what has come due and then delivers the queue. Each placement
 * has a slot that Schedule makes pending and Advance makes ready; a full-screen show or a
 * destroying hide spends that readiness. The running ad and the banner are tracked by placement
 * id, with an empty id meaning none. No placement counts as ready until an accepted Initialize has
 * run its delay.
 */
#include "adnet/ad_network.h"

#include "adnet/game_id.h"
#include "engine/core/debug.h"

#include <algorithm>

namespace adnet {
namespace {
// Slack for times summed from float steps: ten steps of 0.7f add up to about 6.9999999, which must
// still reach a due time of 7.
constexpr double kEpsilon = 1e-6;
}  // namespace

AdNetwork::AdNetwork(NetworkSettings settings) : settings_(std::move(settings)) {
  // Slots point into settings_.placements, so that vector must not change once the network is
  // built.
  for (const Placement& p : settings_.placements) slots_.push_back({&p});
}

AdNetwork::~AdNetwork() {
  // A listener may outlive the network; with its pointer cleared, its destructor does not call
  // back into a destroyed object.
  for (AdListener* l : listeners_) l->network_ = nullptr;
}

void AdNetwork::Initialize(const std::string& gameId, bool testMode) {
  if (!IsValidGameId(gameId)) {
    Error("Invalid game id \"" + gameId + "\": a game id is seven decimal digits");
    return;
  }
  if (state_ != State::Uninitialized) {
    if (gameId != gameId_) Error("Ads are already initialized with game id " + gameId_ + ", not " + gameId);
    return;
  }
  gameId_ = gameId;
  testMode_ = testMode;
  state_ = State::Initializing;
  // The clock may have run before this call, so the delay counts from its present value.
  initializedAt_ = clock_ + settings_.initializeSeconds;
  PrepareUpcoming();
}

void AdNetwork::AddListener(AdListener* listener) {
  if (!listener || listener->network_ == this) return;
  // A listener has a single back pointer, so it leaves its former network before joining this one.
  if (listener->network_) listener->network_->RemoveListener(listener);
  listener->network_ = this;
  listeners_.push_back(listener);
}

void AdNetwork::RemoveListener(AdListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  listener->network_ = nullptr;
}

AdNetwork::Slot* AdNetwork::Find(const std::string& placementId) {
  for (Slot& s : slots_)
    if (s.placement->id == placementId) return &s;
  return nullptr;
}

const AdNetwork::Slot* AdNetwork::Find(const std::string& placementId) const {
  return const_cast<AdNetwork*>(this)->Find(placementId);
}

const std::string& AdNetwork::Resolve(const std::string& placementId) const {
  return placementId.empty() ? settings_.defaultPlacement : placementId;
}

bool AdNetwork::IsReady(const std::string& placementId) const {
  const Slot* slot = Find(Resolve(placementId));
  return isInitialized() && slot && slot->ready && showing_ != slot->placement->id;
}

void AdNetwork::Show(const std::string& placementId) {
  const std::string id = Resolve(placementId);
  Slot* slot = Find(id);
  if (!slot) {
    Error("Unknown placement \"" + id + "\"");
    return;
  }
  if (!slot->placement->isFullScreen()) {
    Error("Placement \"" + id + "\" is a banner; show it as a banner");
    return;
  }
  // A refused show queues a finish with no start before it, so listeners cannot count on the two
  // coming in pairs.
  if (!IsReady(id) || !showing_.empty()) {
    Notify([id](AdListener& l) { l.OnAdsDidFinish(id, ShowResult::Failed); });
    return;
  }
  // Readiness is spent when the ad starts, but the wait for the next one begins only in End.
  slot->ready = false;
  showing_ = id;
  showStarted_ = clock_;
  Notify([id](AdListener& l) { l.OnAdsDidStart(id); });
  if (view_) {
    FullScreenAd ad{id, {}, slot->placement->length, testMode_};
    // Cards take turns: with three of them, counts 0, 1, 2, 3 pick cards 0, 1, 2, 0. The count
    // moves only when there is a view.
    if (!settings_.cards.empty()) ad.creative = settings_.cards[cardsShown_++ % settings_.cards.size()];
    view_->ShowFullScreen(ad);
    // Sets the countdown and skip button now, so the view need not wait for the next Advance to
    // have them right.
    view_->UpdateFullScreen(secondsLeft(), canSkip());
  }
}

float AdNetwork::secondsLeft() const {
  const Slot* slot = Find(showing_);
  if (!slot) return 0;
  return static_cast<float>(std::max(0.0, showStarted_ + slot->placement->length - clock_));
}

bool AdNetwork::canSkip() const {
  const Slot* slot = Find(showing_);
  return slot && slot->placement->isSkippable() && clock_ + kEpsilon >= showStarted_ + slot->placement->skipAfter;
}

void AdNetwork::Skip() {
  if (canSkip()) End(ShowResult::Skipped);
}

void AdNetwork::End(ShowResult result) {
  Slot* slot = Find(showing_);
  if (!slot) return;
  // The slot is looked up and the id copied before showing_ is cleared, since both depend on it.
  const std::string id = showing_;
  showing_.clear();
  Schedule(*slot, clock_, slot->placement->readyAfterShow);
  if (view_) view_->HideFullScreen();
  Notify([id, result](AdListener& l) { l.OnAdsDidFinish(id, result); });
}

void AdNetwork::SetBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
  if (!bannerShown_.empty()) PresentBanner();
}

void AdNetwork::ShowBanner(const std::string& placementId) {
  // The id is taken as given: an empty one is not replaced by the default placement, as it is in
  // Show.
  const Slot* slot = Find(placementId);
  if (!slot || slot->placement->kind != PlacementKind::Banner) {
    Error("Placement \"" + placementId + "\" is not a banner placement");
    return;
  }
  if (state_ == State::Uninitialized) {
    Error("The banner \"" + placementId + "\" cannot show before the ads are initialized");
    return;
  }
  ++bannerShowRequests_;
  // If the placement is not ready yet, this request waits here until Advance finds its slot due.
  bannerWanted_ = placementId;
  if (IsReady(placementId)) PresentBanner();
}

void AdNetwork::HideBanner(bool destroy) {
  if (destroy) {
    // Unloads the banner on screen or, when there is none, the one still waited for. A slot that
    // is not ready keeps the timer it already has.
    const std::string& loaded = bannerShown_.empty() ? bannerWanted_ : bannerShown_;
    if (Slot* slot = Find(loaded); slot && slot->ready) {
      slot->ready = false;
      Schedule(*slot, clock_, slot->placement->readyAfterShow);
    }
  }
  bannerWanted_.clear();
  bannerShown_.clear();
  if (view_) view_->HideBanner();
}

void AdNetwork::PresentBanner() {
  // Only a change of placement moves on to the next creative; moving the banner keeps the current
  // one. Hiding clears bannerShown_, so a show after a hide counts as a change.
  const bool changed = bannerShown_ != bannerWanted_;
  bannerShown_ = bannerWanted_;
  if (!view_) return;
  Creative creative;
  if (!settings_.banners.empty()) {
    if (changed) ++bannersShown_;
    // The count is one past the current banner: with three banners and a count of 4, (4 + 3 - 1) %
    // 3 gives index 0. Adding the size keeps the unsigned sum from wrapping at a count of 0.
    creative = settings_.banners[(bannersShown_ + settings_.banners.size() - 1) % settings_.banners.size()];
  }
  view_->ShowBanner(creative, bannerPosition_, testMode_);
}

void AdNetwork::PrepareUpcoming() {
  // A game that never asks for ads holds none of their pictures.
  if (!view_ || state_ == State::Uninitialized) return;
  // Uses the index Show will use next, without advancing it.
  if (!settings_.cards.empty()) view_->Prepare(settings_.cards[cardsShown_ % settings_.cards.size()]);
  // A banner shown again is the one already on screen; another placement asking brings the next.
  if (!settings_.banners.empty()) view_->Prepare(settings_.banners[bannersShown_ % settings_.banners.size()]);
}

void AdNetwork::Schedule(Slot& slot, double from, float delay) {
  slot.pending = true;
  slot.readyAt = from + delay;
}

void AdNetwork::Error(const std::string& message) {
  Notify([message](AdListener& l) { l.OnAdsDidError(message); });
}

void AdNetwork::Notify(std::function<void(AdListener&)> call) { queue_.push_back(std::move(call)); }

void AdNetwork::Advance(float seconds) {
  // A negative step counts as zero, so the clock never runs back.
  clock_ += std::max(0.0f, seconds);
  if (state_ == State::Initializing && clock_ + kEpsilon >= initializedAt_) {
    state_ = State::Initialized;
    // Timers start from the due time, not the current clock, so a long frame delays nothing: if
    // initialization was due at 2 and the clock lands on 5, a one-second placement is due at 3 and
    // becomes ready in the loop below.
    for (Slot& s : slots_) Schedule(s, initializedAt_, s.placement->readyAfterInit);
  }
  for (Slot& s : slots_) {
    if (!s.pending || clock_ + kEpsilon < s.readyAt) continue;
    s.pending = false;
    s.ready = true;
    Notify([id = s.placement->id](AdListener& l) { l.OnAdsReady(id); });
    if (bannerWanted_ == s.placement->id && bannerShown_ != bannerWanted_) PresentBanner();
  }
  // Runs after the slot loop, so a placement rescheduled by End becomes ready in a later Advance
  // at the earliest, even with a delay of zero.
  if (!showing_.empty()) {
    if (secondsLeft() <= kEpsilon) End(ShowResult::Finished);
    else if (view_) view_->UpdateFullScreen(secondsLeft(), canSkip());
  }

  // A listener may remove others (or itself) while it is told; the removed hear nothing more.
  std::vector<std::function<void(AdListener&)>> batch;
  // What listeners cause during delivery goes into the emptied queue_ and waits for the next
  // Advance, so the batch being walked never changes.
  batch.swap(queue_);
  for (const auto& call : batch) {
    // The copy keeps the loop valid while listeners_ changes. The search below compares pointers
    // only, so a listener removed and destroyed meanwhile is not touched.
    const std::vector<AdListener*> snapshot = listeners_;
    for (AdListener* l : snapshot) {
      if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
      // One listener's exception is logged and the others are still told.
      try {
        call(*l);
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("An ad listener failed: ") + e.what());
      }
    }
  }
}

}  // namespace adnet
