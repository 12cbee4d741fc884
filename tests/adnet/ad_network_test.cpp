/*
 * Drives an ad network through simulated time and checks its readiness, shows, skips, banners,
 * pictures and listeners. Requests are made directly on the network, while notifications wait in
 * it until Advance runs, so a test has to let at least one frame pass before it looks at what was
 * heard. The expected moments all come from the shared test settings: initialization takes 0.5 s,
 * and each placement's load time counts from there. A second recorder stands in for the view and
 * notes which pictures are prepared and shown.
 */
#include "adnet/ad_network.h"
#include "adnet/ad_view.h"
#include "tests/adnet/ad_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vantor::testing {
namespace {

using adnet::AdNetwork;

class AdNetworkTest : public ::testing::Test {
 protected:
  AdNetworkTest() { net.AddListener(&listener); }
  /// Lets time pass in frames of 1/60 s.
  void Run(float seconds) {
    // Adding a half rounds to the nearest whole frame instead of cutting down: 0.45 s gives 27
    // frames, and 0.02 s, which is 1.2 frames, gives exactly one.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) net.Advance(1.0f / 60);
  }
  // Members are destroyed in reverse order, so the listener goes before the network at the end of
  // each test, while it is still registered.
  AdNetwork net{TestSettings()};
  RecordingListener listener;
};

TEST_F(AdNetworkTest, AGameIdIsSevenDecimalDigits) {
  struct Case {
    const char* id;
    bool accepted;
  };
  // The id with a leading space has seven characters, so a check of the length alone would let it
  // through; the seven zeros show that the value of the number does not matter.
  for (const Case c : {Case{"4581237", true}, Case{"0000000", true}, Case{"458123", false}, Case{"45812370", false},
                       Case{"45a1237", false}, Case{"", false}, Case{" 458123", false}}) {
    AdNetwork fresh(TestSettings());
    RecordingListener l;
    fresh.AddListener(&l);
    fresh.Initialize(c.id, false);
    // Sixty frames make one second, twice the time initialization takes, so an id that is still
    // not initialized by then was refused and is not merely late.
    for (int i = 0; i < 60; ++i) fresh.Advance(1.0f / 60);
    EXPECT_EQ(fresh.isInitialized(), c.accepted) << c.id;
    // The refusal must be the first thing heard and is matched by its opening words only, which
    // leaves the rest of the message free to change.
    const bool errored = !l.heard.empty() && l.heard.front().rfind("error Invalid game id", 0) == 0;
    EXPECT_EQ(errored, !c.accepted) << c.id;
  }
}

TEST_F(AdNetworkTest, InitializationAndReadinessFollowTheSettingsTimes) {
  net.Initialize("1234567", true);
  EXPECT_FALSE(net.isInitialized()) << "initialization takes its time";
  EXPECT_TRUE(listener.heard.empty()) << "nothing is told inside the call";
  Run(0.45f);
  EXPECT_FALSE(net.isInitialized());
  Run(0.1f);
  EXPECT_TRUE(net.isInitialized());
  EXPECT_FALSE(net.IsReady("banner"));
  Run(0.5f);  // 1.05 s: the default placement is ready half a second after initialization
  EXPECT_TRUE(net.IsReady());
  EXPECT_TRUE(net.IsReady("interstitial"));
  EXPECT_FALSE(net.IsReady("banner"));
  // This brings the clock to 1.55 s. The banner and the video both load at 0.5 + 1 = 1.5 s, the
  // rewarded video only at 0.5 + 2 = 2.5 s.
  Run(0.5f);
  EXPECT_TRUE(net.IsReady("banner"));
  EXPECT_TRUE(net.IsReady("video"));
  EXPECT_FALSE(net.IsReady("rewardedVideo"));
  EXPECT_FALSE(net.IsReady("Video")) << "ids are case-sensitive";
  Run(1);
  EXPECT_TRUE(net.IsReady("rewardedVideo"));
  // The banner and the video become ready at the same moment, and the expected order between them
  // is their order in the settings.
  const std::vector<std::string> order{"ready interstitial", "ready banner", "ready video", "ready rewardedVideo"};
  EXPECT_EQ(listener.heard, order);
}

TEST_F(AdNetworkTest, AShowRunsItsLengthThenReloads) {
  net.Initialize("1234567", false);
  Run(3);  // every placement ready
  // Drops the ready lines heard so far, so that the exact comparison below sees only what the show
  // itself caused.
  listener.heard.clear();
  net.Show("video");
  EXPECT_EQ(net.showing(), "video");
  EXPECT_FALSE(net.IsReady("video")) << "a running ad is not ready";
  Run(3.9f);
  EXPECT_EQ(net.showing(), "video");
  // The tolerance is a little more than one frame of 1/60 s, since the end of a show can only be
  // met to the nearest frame.
  EXPECT_NEAR(net.secondsLeft(), 0.1f, 0.02f);
  Run(0.2f);
  EXPECT_EQ(net.showing(), "");
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"start video", "finish video Finished"}));
  // The show ended at 4.0 s and the reload takes 3 s, so the video is due at 7.0 s: this step
  // stops at 6.9 s and the next one at 7.2 s.
  Run(2.8f);
  EXPECT_FALSE(net.IsReady("video"));
  Run(0.3f);
  EXPECT_TRUE(net.IsReady("video")) << "ready again three seconds after the show";
}

TEST_F(AdNetworkTest, ShowsThatCannotRunFailOrAreErrors) {
  net.Show("video");  // before initialization
  net.Initialize("1234567", false);
  // All placements are loaded at 2.5 s at the latest, and "video" already at 1.5 s, so its second
  // failure below comes from the running interstitial and not from a missing ad.
  Run(2.5f);
  net.Show("nothing");
  net.Show("banner");
  net.Show("interstitial");
  net.Show("video");  // while another runs
  Run(0.1f);
  EXPECT_TRUE(listener.Heard("finish video Failed"));
  EXPECT_TRUE(listener.Heard("error Unknown placement \"nothing\""));
  EXPECT_TRUE(listener.Heard("error Placement \"banner\" is a banner; show it as a banner"));
  EXPECT_TRUE(listener.Heard("start interstitial"));
  // One failure is for the call before initialization and one for the call during the
  // interstitial. The unknown id and the banner are reported as errors instead and add no finish
  // line.
  EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "finish video Failed"), 2);
  EXPECT_EQ(net.showing(), "interstitial");
}

TEST_F(AdNetworkTest, OnlyVideosPastTheirSkipTimeCanBeSkipped) {
  net.Initialize("1234567", false);
  Run(2);
  net.Show("video");  // skippable after 2 s of 4
  Run(1);
  net.Skip();
  EXPECT_EQ(net.showing(), "video") << "too early";
  // Together with the second before it this makes 2.05 s of the show, just past the skip time of 2
  // s.
  Run(1.05f);
  EXPECT_TRUE(net.canSkip());
  net.Skip();
  Run(0.02f);
  EXPECT_TRUE(listener.Heard("finish video Skipped"));

  net.Show("rewardedVideo");  // 3 s, never skippable
  // 170 frames are about 2.83 s of the 3 s ad, with a skip tried before every one of them. The 0.2
  // s that follow carry it past its end, so it finishes in the normal way.
  for (int i = 0; i < 170; ++i) {
    net.Skip();
    net.Advance(1.0f / 60);
  }
  EXPECT_EQ(net.showing(), "rewardedVideo");
  Run(0.2f);
  EXPECT_TRUE(listener.Heard("finish rewardedVideo Finished"));
  EXPECT_FALSE(listener.Heard("finish rewardedVideo Skipped"));
}

TEST_F(AdNetworkTest, TheBannerShowsOnceReadyAndHidingKeepsItLoaded) {
  net.ShowBanner("banner");
  net.Initialize("1234567", false);
  // Initialization is still running here, yet the error expected below is about the kind of
  // placement, so the kind is checked before the network's state.
  net.ShowBanner("video");
  Run(0.1f);
  EXPECT_TRUE(listener.Heard("error The banner \"banner\" cannot show before the ads are initialized"));
  EXPECT_TRUE(listener.Heard("error Placement \"video\" is not a banner placement"));
  Run(0.5f);
  net.SetBannerPosition(adnet::BannerPosition::TopCenter);
  // Asked for at 0.6 s, while the banner loads only at 1.5 s. The request is remembered: the
  // banner is up at 1.6 s without a second call.
  net.ShowBanner("banner");
  EXPECT_EQ(net.bannerShown(), "") << "not loaded yet";
  Run(1);
  EXPECT_EQ(net.bannerShown(), "banner");
  EXPECT_EQ(net.bannerPosition(), adnet::BannerPosition::TopCenter);
  net.HideBanner();
  EXPECT_EQ(net.bannerShown(), "");
  EXPECT_TRUE(net.IsReady("banner")) << "kept loaded";
  net.ShowBanner("banner");
  EXPECT_EQ(net.bannerShown(), "banner") << "shows again at once";
  net.HideBanner(true);
  EXPECT_FALSE(net.IsReady("banner")) << "destroyed: it loads again";
  // The banner's reload time is 2 s, so this runs just past it.
  Run(2.05f);
  EXPECT_TRUE(net.IsReady("banner"));
}

/// Writes down the pictures it is asked to prepare and to show.
class RecordingView : public adnet::AdView {
 public:
  // Both lists keep the order of the calls and hold repeated pictures as often as they come.
  std::vector<std::string> prepared, shown;
  void ShowFullScreen(const adnet::FullScreenAd& ad) override { shown.push_back(ad.creative.sprite); }
  void UpdateFullScreen(float, bool) override {}
  void HideFullScreen() override {}
  void ShowBanner(const adnet::Creative& creative, adnet::BannerPosition, bool) override {
    shown.push_back(creative.sprite);
  }
  void HideBanner() override {}
  void Prepare(const adnet::Creative& creative) override { prepared.push_back(creative.sprite); }
  bool WasPrepared(const std::string& sprite) const {
    return std::find(prepared.begin(), prepared.end(), sprite) != prepared.end();
  }
};

TEST(AdNetworkPictures, EveryPictureShownWasPreparedAheadOfIt) {
  adnet::NetworkSettings settings = TestSettings();
  // With two banner pictures, two cards and two banner placements the network has a choice for
  // each show, so preparing one fixed picture would not be enough to pass.
  settings.banners.push_back({"sprites/ads/banner_flappy.svg", "Strip two"});
  settings.placements.push_back({"banner2", adnet::PlacementKind::Banner, 1, 2, 0, 0});
  AdNetwork net(settings);
  RecordingView view;
  net.SetView(&view);
  net.PrepareUpcoming();
  EXPECT_TRUE(view.prepared.empty()) << "a game that has not asked for ads holds none of their pictures";
  const auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) net.Advance(1.0f / 60);
  };
  net.Initialize("1234567", false);
  run(3);
  // Each round stands for a level: its load prepares, then it shows what it shows.
  for (const char* banner : {"banner", "banner2", "banner2", "banner"}) {
    view.shown.clear();
    net.PrepareUpcoming();
    net.ShowBanner(banner);
    net.Show("interstitial");
    // The interstitial runs 2 s and reloads in 3 s, so 6 s leave it ready for the next round.
    run(6);  // the ad runs and its placement is ready again
    // Each round must hand the view one banner and one card, also when the same banner placement
    // is asked for twice running. Only the shown list is cleared between rounds; pictures prepared
    // in an earlier round still count.
    ASSERT_EQ(view.shown.size(), 2u) << banner;
    for (const std::string& sprite : view.shown) EXPECT_TRUE(view.WasPrepared(sprite)) << sprite;
  }
}

TEST_F(AdNetworkTest, ARemovedOrDestroyedListenerHearsNothingMore) {
  RecordingListener removed;
  auto destroyed = std::make_unique<RecordingListener>();
  net.AddListener(&removed);
  net.AddListener(destroyed.get());
  net.AddListener(destroyed.get());  // twice is once
  net.Initialize("bad", false);      // queued for every listener
  // The error is already queued at this point but not delivered, so leaving the network must also
  // cancel what was waiting for that listener.
  net.RemoveListener(&removed);
  // This listener is destroyed without being removed first, so its own end has to take it off the
  // network's list before the next frame delivers.
  destroyed.reset();
  Run(0.1f);
  EXPECT_TRUE(removed.heard.empty());
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(AdNetworkTest, AListenerOutlivingItsNetworkGoesQuietly) {
  RecordingListener late;
  {
    AdNetwork other(TestSettings());
    other.AddListener(&late);
    // The error stays queued, because this network is never advanced before it is destroyed. If it
    // were delivered after all, the count of one at the end would be two.
    other.Initialize("bad", false);
  }
  // The gone network let its listener go: it can join another and hears only that one.
  net.AddListener(&late);
  net.Initialize("bad", false);
  Run(0.1f);
  EXPECT_EQ(late.heard, listener.heard);
  EXPECT_EQ(late.heard.size(), 1u);
}

TEST_F(AdNetworkTest, AnotherGameIdAfterTheFirstIsAnError) {
  net.Initialize("1234567", true);
  net.Initialize("1234567", false);  // the same id again: nothing changes
  net.Initialize("7654321", false);
  Run(1);
  // Test mode still being on shows that the second call, with the same id but test mode off,
  // changed nothing.
  EXPECT_TRUE(net.testMode());
  EXPECT_TRUE(listener.Heard("error Ads are already initialized with game id 1234567, not 7654321"));
  EXPECT_EQ(std::count_if(listener.heard.begin(), listener.heard.end(),
                          [](const std::string& s) { return s.rfind("error", 0) == 0; }),
            1);
}

}  // namespace
}  // namespace vantor::testing
