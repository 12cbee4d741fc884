/*
 * Runs the ad system inside a whole engine harness and checks what the player meets: the pixels
 * drawn, the pointer and keys held back from the game, the skip button and the banner. Tests ask
 * for ads through the network, let frames pass, then look at the frame image, the input state or
 * the overlay's objects. Pixel checks count colours inside fixed rectangles, so they depend on the
 * overlay's layout and on the pictures named in the test settings.
 */
#include "adnet/ad_system.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "tests/adnet/ad_fixture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace vantor::testing {
namespace {

// Counts the presses that reach a game object, which shows whether the overlay let the pointer
// through.
class Presses final : public engine::Behaviour {
 public:
  int downs = 0;
  void OnMouseDown() override { ++downs; }
};

Harness::Options WithNetwork() {
  Harness::Options o;
  // The ad system is installed by the harness's own hook, so it already exists when the fixture's
  // constructor asks the runtime for it.
  o.hooks.installSystems = [](engine::Application& app) { adnet::AdSystem::Install(app.runtime(), TestSettings()); };
  return o;
}

class HouseAdOverlayTest : public ::testing::Test {
 protected:
  HouseAdOverlayTest() : h(WithNetwork()), net(h.runtime().GetSystem<adnet::AdSystem>()->network()) {
    net.AddListener(&listener);
  }
  /// Initializes and waits until every placement is ready.
  void Ready(bool testMode) {
    net.Initialize("4581237", testMode);
    h.Seconds(3);
  }
  void Click(engine::Vector2 screen) {
    // Press and release are queued in separate frames, so that the interface sees the button go
    // down and come up as two steps.
    h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, screen, true, {}});
    h.Frames(1);
    h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, screen, true, {}});
    h.Frames(1);
  }
  static std::array<int, 3> PixelAt(const engine::Image& image, int x, int y) {
    // Image rows are counted from the top but the tests count y from the bottom, as the screen
    // does, so the row is flipped: y 0 reads the last row.
    const std::uint8_t* p = image.At(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
  }
  /// Pixels of the label's gold inside a screen rectangle.
  static int GoldPixels(const engine::Image& image, int x0, int y0, int x1, int y1) {
    int gold = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto p = PixelAt(image, x, y);
        // Gold is strong in red and green and weak in blue, so neither white nor the blue of the
        // sky is counted.
        if (p[0] > 200 && p[1] > 150 && p[2] < 120) ++gold;
      }
    return gold;
  }

  // The harness must stay declared before the network reference, which is taken from the harness's
  // runtime while the fixture is being built.
  Harness h;
  adnet::AdNetwork& net;
  RecordingListener listener;
};

TEST_F(HouseAdOverlayTest, AScreenshotOfAFullScreenTestAdShowsTheCardAndItsLabel) {
  for (const bool testMode : {true, false}) {
    Harness fresh(WithNetwork());
    adnet::AdNetwork& network = fresh.runtime().GetSystem<adnet::AdSystem>()->network();
    network.Initialize("4581237", testMode);
    // The video is loaded at 1.5 s, so it can be shown after 2 s.
    fresh.Seconds(2);
    network.Show("video");
    fresh.Frames(2);
    auto* render = fresh.runtime().GetSystem<engine::RenderSystem>();
    const auto file = fresh.dataDir() / "ad.png";
    ASSERT_TRUE(render->Screenshot(fresh.runtime(), file));
    EXPECT_TRUE(std::filesystem::exists(file));
    engine::Image frame;
    ASSERT_TRUE(render->ReadFrame(frame));
    // The card's sky (the levels card is the first) fills its upper part in the middle of the screen.
    const auto sky = PixelAt(frame, 700, 850);
    EXPECT_GT(sky[2], sky[0] + 80) << "blue sky of the card, got " << sky[0] << "," << sky[1] << "," << sky[2];
    // Its headline sits in the card's bottom band, in ink.
    int ink = 0;
    // This band is searched for dark pixels, with red below 90; a minimum count rather than an
    // exact shape leaves room for changes in font drawing.
    for (int y = 200; y < 300; ++y)
      for (int x = 500; x < 1400; ++x)
        if (PixelAt(frame, x, y)[0] < 90) ++ink;
    EXPECT_GT(ink, 300) << "headline text";
    // The label plate in the top-left corner.
    const int gold = GoldPixels(frame, 16, 1004, 236, 1064);
    if (testMode) EXPECT_GT(gold, 150) << "\"Test Ad\" is drawn";
    else EXPECT_EQ(gold, 0) << "no label outside test mode";
  }
}

TEST_F(HouseAdOverlayTest, WhileAFullScreenAdShowsThePointerDoesNotReachTheGame) {
  engine::GameObject& target = h.Create("Target");
  target.AddComponent<engine::BoxCollider2D>().SetSize({2, 2});
  auto& presses = target.AddComponent<Presses>();
  Ready(false);
  net.Show("video");
  h.Frames(1);
  h.PointerDown({0, 0});
  h.Frames(1);
  h.PointerUp();
  h.Frames(1);
  EXPECT_EQ(presses.downs, 0) << "the ad takes the press";
  // The video lasts 4 s, so this runs past its end.
  h.Seconds(4.1f);
  ASSERT_EQ(net.showing(), "");
  h.PointerDown({0, 0});
  h.Frames(1);
  h.PointerUp();
  h.Frames(1);
  // This second press also proves that the object can be hit at that point, so the zero counted
  // before was due to the ad.
  EXPECT_EQ(presses.downs, 1) << "the game gets the pointer back";
}

TEST_F(HouseAdOverlayTest, WhileAFullScreenAdShowsKeysDoNotReachTheGame) {
  Ready(false);
  h.KeyDown("s");
  h.Frames(1);
  EXPECT_TRUE(engine::Input::GetKeyDown("s")) << "keys reach the game before the ad";
  h.KeyUp("s");
  h.Frames(1);
  net.Show("video");
  h.Frames(1);
  h.KeyDown("s");
  h.Frames(1);
  EXPECT_FALSE(engine::Input::GetKeyDown("s"));
  EXPECT_FALSE(engine::Input::GetKey("s"));
  // The key is let go while the ad still runs, so the press after the ad is a new one and not the
  // old one held on.
  h.KeyUp("s");
  h.Seconds(4.1f);
  ASSERT_EQ(net.showing(), "");
  h.KeyDown("s");
  h.Frames(1);
  EXPECT_TRUE(engine::Input::GetKeyDown("s")) << "the game hears keys again once the ad ends";
}

TEST_F(HouseAdOverlayTest, TheSkipButtonAppearsAtItsTimeAndEndsTheAdAsSkipped) {
  Ready(true);
  net.Show("video");  // skippable after 2 s
  h.Frames(1);
  const engine::Vector2 skip{1780, 925};
  // The button is found although it is inactive: it exists from the start of the ad and is only
  // switched on at its time.
  engine::GameObject* button = h.Find("Skip");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->activeSelf());
  Click(skip);
  EXPECT_EQ(net.showing(), "video") << "no skip yet";
  auto* countdown = h.Find("Countdown")->GetComponent<engine::Text>();
  // The countdown shows whole seconds: just after the start, with slightly under 4 s left, it
  // reads 4, and two seconds later it reads 2.
  EXPECT_EQ(countdown->text, "4");
  h.Seconds(2);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(countdown->text, "2");
  Click(skip);
  h.Frames(1);
  EXPECT_EQ(net.showing(), "");
  EXPECT_TRUE(listener.Heard("finish video Skipped"));
  EXPECT_FALSE(h.Find("Interstitial")->activeSelf());
}

TEST_F(HouseAdOverlayTest, TheBannerIsDrawnAtItsPositionAndSurvivesSceneChanges) {
  // Test mode is needed here because the gold label is what the test looks for.
  Ready(true);
  net.SetBannerPosition(adnet::BannerPosition::BottomCenter);
  net.ShowBanner("banner");
  // The scene is replaced while the banner is up, so a banner belonging to the scene would vanish
  // with it.
  h.runtime().ResetActiveScene("Another");
  h.Frames(1);
  auto* render = h.runtime().GetSystem<engine::RenderSystem>();
  render->DrawNow(h.runtime());
  engine::Image frame;
  ASSERT_TRUE(render->ReadFrame(frame));
  // The strip spans x 360..1560 along the bottom 150 pixels; its label sits top-left.
  const auto art = PixelAt(frame, 420, 60);
  EXPECT_GT(art[2], art[0] + 60) << "the strip's sky";
  EXPECT_GT(GoldPixels(frame, 376, 94, 526, 134), 40) << "\"Test Ad\" on the banner";
  net.HideBanner();
  h.Frames(1);
  render->DrawNow(h.runtime());
  ASSERT_TRUE(render->ReadFrame(frame));
  // The same rectangle without any gold shows that the pixels counted before came from the banner.
  EXPECT_EQ(GoldPixels(frame, 376, 94, 526, 134), 0);
}

}  // namespace
}  // namespace vantor::testing
