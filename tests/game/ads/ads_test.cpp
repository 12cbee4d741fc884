/*
 * Runs the game's ad components against an ad network with short fixed timings and checks what
 * they ask of it. Every test gets its own harness, whose install hook adds the ad system;
 * components made in a test act from their Start in the next frame and through direct calls.
 * Frames and Seconds move the clock that initialization, loading, showing and retries wait on, so
 * the sum of the waits decides what a timed test sees. Results are read from the network's state
 * and from captured log lines.
 */
#include "adnet/ad_system.h"
#include "engine/core/world.h"
#include "game/ads/banner_ad.h"
#include "game/ads/initialize_ads.h"
#include "game/ads/interstitial_ads_script.h"
#include "game/game_types.h"
#include "game/level/level_controller.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace vantor::testing {
namespace {

/// Short timings: the banners are ready 1 s after initialization, "video" 1 s,
/// "rewardedVideo" 2 s (3 s long); the default placement 0.5 s.
adnet::NetworkSettings Settings() {
  adnet::NetworkSettings s;
  s.initializeSeconds = 0.5f;
  s.defaultPlacement = "interstitial";
  // The first number counts from the end of initialization at 0.5 s: both banners and "video" are
  // ready 1.5 s in, "rewardedVideo" at 2.5 s, "interstitial" at 1 s. The waits in the tests rest
  // on these sums, so a change here shifts them.
  s.placements = {
      {"banner", adnet::PlacementKind::Banner, 1, 2, 0, 0},
      {"Banner", adnet::PlacementKind::Banner, 1, 2, 0, 0},
      {"video", adnet::PlacementKind::Video, 1, 3, 4, 2},
      {"rewardedVideo", adnet::PlacementKind::RewardedVideo, 2, 3, 3, 3},
      {"interstitial", adnet::PlacementKind::Video, 0.5f, 3, 2, 1},
  };
  return s;
}

Harness::Options GameWithNetwork() {
  Harness::Options o;
  o.hooks.registerTypes = game::RegisterGameTypes;
  // The system has to be in place once the harness is built, because the fixture's constructor
  // looks it up at once to bind `net`.
  o.hooks.installSystems = [](engine::Application& app) { adnet::AdSystem::Install(app.runtime(), Settings()); };
  return o;
}

class AdsTest : public ::testing::Test {
 protected:
  // `h` is declared before `net` and so is constructed first; with the members swapped, `net`
  // would be bound through a harness that does not exist yet.
  AdsTest() : h(GameWithNetwork()), net(h.runtime().GetSystem<adnet::AdSystem>()->network()) {}
  // Start runs only in the next frame, so a test can still change `gameId` on the returned
  // component before it is used.
  InitializeAds& Presenter() { return h.Create("Ads").AddComponent<InitializeAds>(); }
  // Counts whole lines equal to `text` since the test began or the log was last cleared, so the
  // counts add up over a test.
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& l : h.log.lines) n += l.text == text;
    return n;
  }

  Harness h;
  adnet::AdNetwork& net;
};

TEST_F(AdsTest, ThePresenterStartsTheNetworkWithTheDeploymentGameIdOutsideTestMode) {
  InitializeAds& ads = Presenter();
  EXPECT_EQ(ads.gameId, "4581237");
  h.Seconds(0.6f);
  EXPECT_TRUE(net.isInitialized());
  EXPECT_FALSE(net.testMode());
  h.Seconds(1);
  // At 1.6 s "interstitial" (1 s), the two banners and "video" (1.5 s each) are past their loading
  // time, while "rewardedVideo" is not.
  EXPECT_GE(Lines("Ads are Ready"), 3) << "the placements report in";
}

TEST_F(AdsTest, ARewardedCallbackIsKeptWhileNotReadyAndRunsOnAFinishedRewardedVideo) {
  InitializeAds& ads = Presenter();
  h.Frames(1);
  int rewards = 0;
  ads.PlayRewardedAd([&] { ++rewards; });
  EXPECT_EQ(Lines("PlayRewardedAd ad is not ready!"), 1);
  ASSERT_TRUE(ads.onRewardedAdSuccess) << "kept although nothing showed";
  h.Seconds(3);  // "rewardedVideo" is ready 2.5 s in
  ASSERT_TRUE(net.IsReady("rewardedVideo"));
  net.Show("rewardedVideo");  // as the player's own later request would
  h.Frames(1);
  EXPECT_EQ(Lines("Video Started"), 1);
  EXPECT_EQ(rewards, 0) << "not before its end";
  h.Seconds(3.1f);
  EXPECT_EQ(rewards, 1);

  // A later request replaces the callback and shows at once.
  h.Seconds(3.1f);
  int later = 0;
  ads.PlayRewardedAd([&] { ++later; });
  // Still the one line from the first request: this one found the placement ready again after the
  // wait above, so it showed at once instead of only storing its callback.
  EXPECT_EQ(Lines("PlayRewardedAd ad is not ready!"), 1);
  h.Seconds(3.2f);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, OnlyAFinishedRewardedVideoCallsTheCallback) {
  InitializeAds& ads = Presenter();
  struct Case {
    const char* placement;
    adnet::ShowResult result;
    bool rewarded;
  };
  // The handler is called directly, so no network timing is involved. The last case differs from
  // the first only in its capital R: placement names are compared by case.
  const Case cases[] = {{"rewardedVideo", adnet::ShowResult::Finished, true},
                        {"video", adnet::ShowResult::Finished, false},
                        {"rewardedVideo", adnet::ShowResult::Skipped, false},
                        {"rewardedVideo", adnet::ShowResult::Failed, false},
                        {"RewardedVideo", adnet::ShowResult::Finished, false}};
  for (const Case& c : cases) {
    int calls = 0;
    ads.onRewardedAdSuccess = [&] { ++calls; };
    ads.OnAdsDidFinish(c.placement, c.result);
    EXPECT_EQ(calls, c.rewarded ? 1 : 0) << c.placement << " " << adnet::ToString(c.result);
  }
  // The lambda stored by the last case refers to a `calls` whose scope has ended, so it must be
  // cleared before the handler is called with a finished rewarded video.
  ads.onRewardedAdSuccess = nullptr;
  ads.OnAdsDidFinish("rewardedVideo", adnet::ShowResult::Finished);  // none stored: nothing happens
}

TEST_F(AdsTest, AFinishedVideoGivesNoReward) {
  InitializeAds& ads = Presenter();
  // Past the 1.5 s at which "video" is ready, so PlayAd below really shows it.
  h.Seconds(2);
  int rewards = 0;
  ads.onRewardedAdSuccess = [&] { ++rewards; };
  ads.PlayAd();
  h.Frames(1);
  EXPECT_EQ(net.showing(), "video");
  EXPECT_EQ(Lines("Video Started"), 1);
  h.Seconds(4.2f);
  EXPECT_EQ(net.showing(), "");
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, TwoBannerRequestsBeforeReadinessEachShowTheBannerOnceReady) {
  InitializeAds& ads = Presenter();
  h.Frames(1);       // Start: the first request
  ads.ShowBanner();  // the level controller's
  EXPECT_EQ(net.bannerShowRequests(), 0u);
  h.Seconds(1.2f);
  EXPECT_EQ(net.bannerShown(), "") << "not ready before 1.5 s";
  h.Seconds(1);  // the retries after 2 s find it ready
  // At 2.2 s both waiting requests have retried once, and each makes its own show request, hence
  // two.
  EXPECT_EQ(net.bannerShowRequests(), 2u);
  EXPECT_EQ(net.bannerShown(), "banner");
  EXPECT_EQ(net.bannerPosition(), adnet::BannerPosition::BottomCenter);
  // Runs to 5.2 s, beyond the next retry at about 4 s, which would raise the count if either
  // request were still waiting.
  h.Seconds(3);
  EXPECT_EQ(net.bannerShowRequests(), 2u) << "the retries end once shown";
  ads.HideBanner();
  EXPECT_EQ(net.bannerShown(), "");
  EXPECT_TRUE(net.IsReady("banner")) << "kept loaded";
}

TEST_F(AdsTest, PlayAdWhileTheVideoIsNotReadyDoesNothingAndLogsNothing) {
  InitializeAds& ads = Presenter();
  h.Frames(1);
  // Drops what was logged during Start, so that the empty log below speaks for PlayAd alone.
  h.log.Clear();
  ads.PlayAd();
  h.Frames(1);
  EXPECT_EQ(net.showing(), "");
  EXPECT_TRUE(h.log.lines.empty());
}

TEST_F(AdsTest, ABadGameIdReachesOnAdsDidError) {
  InitializeAds& ads = Presenter();
  ads.gameId = "12345";
  h.Frames(2);
  EXPECT_EQ(Lines("Error: Invalid game id \"12345\": a game id is seven decimal digits"), 1);
  EXPECT_FALSE(net.isInitialized());
}

TEST_F(AdsTest, ADestroyedPresenterReceivesNothing) {
  InitializeAds& doomed = Presenter();
  doomed.gameId = "bad";
  h.Frames(1);  // Start: initialize (its error is queued) and listen
  // The network was already told "bad"; what follows would reach a live listener.
  engine::Destroy(&doomed.gameObject());
  h.Frames(1);
  // A valid id this time, so the network initializes and within 3 s all the placements load (the
  // last at 2.5 s). A listener left registered would log each of them.
  net.Initialize("1234567", false);
  h.Seconds(3);
  EXPECT_EQ(Lines("Ads are Ready"), 0);
  EXPECT_EQ(Lines("Error: Invalid game id \"bad\": a game id is seven decimal digits"), 1)
      << "the error of its own frame came before the destruction";
}

TEST_F(AdsTest, TheLevelControllersReferenceReachesThePresenter) {
  ASSERT_TRUE(h.LoadText(R"({"name": "Level1", "objects": [
    {"id": "ads", "name": "Ads", "components": [{"type": "InitializeAds"}]},
    {"id": "level", "name": "Level", "components": [{"type": "LevelController", "ads": {"ref": "ads", "component": "InitializeAds"}}]}]})"));
  auto* level = h.Find("level")->GetComponent<LevelController>();
  ASSERT_TRUE(level->ads);
  EXPECT_EQ(level->ads.get(), h.Find("ads")->GetComponent<InitializeAds>());
  h.Frames(1);
  // Disabled only after the first frame, because the controller's Start has to run and make its
  // banner request.
  level->SetEnabled(false);  // a level without monsters would move on at once
  h.Seconds(2.5f);           // both Starts asked for the banner before it was ready
  EXPECT_EQ(net.bannerShowRequests(), 2u);
}

TEST_F(AdsTest, BannerAdShowsItsPlacementOnceTheNetworkIsInitialized) {
  auto& banner = h.Create("Banner").AddComponent<BannerAd>();
  banner.surfacingId = "Banner";
  h.Seconds(0.3f);
  EXPECT_EQ(net.bannerShowRequests(), 0u) << "waits for initialization";
  h.Seconds(0.3f);  // initialized at 0.5 s; asked again at 0.5 s
  // The request goes out on initialization, about 1 s before the placement has loaded; the network
  // holds it and shows the banner by itself, so the count stays at one.
  EXPECT_EQ(net.bannerShowRequests(), 1u);
  EXPECT_TRUE(net.testMode()) << "its default test mode";
  h.Seconds(1);
  EXPECT_EQ(net.bannerShown(), "Banner") << "shown once loaded";
  h.Seconds(2);
  EXPECT_EQ(net.bannerShowRequests(), 1u);
}

TEST_F(AdsTest, InterstitialAdsScriptShowsTheDefaultPlacementWhenReady) {
  auto& script = h.Create("Interstitial").AddComponent<InterstitialAdsScript>();
  h.Frames(1);  // Start: initializes and asks at once, before anything is ready
  EXPECT_EQ(net.showing(), "");
  script.ShowInterstitialAd();
  EXPECT_EQ(Lines("Interstitial ad not ready at the moment! Please try again later!"), 1);
  // Passes the 1 s at which the default placement is ready. The "not ready" count then stays at
  // one, which shows that the second call took the other path.
  h.Seconds(1.1f);
  script.ShowInterstitialAd();
  EXPECT_EQ(net.showing(), "interstitial");
  EXPECT_EQ(Lines("Interstitial ad not ready at the moment! Please try again later!"), 1);
  EXPECT_FALSE(net.testMode());
}

}  // namespace
}  // namespace vantor::testing
