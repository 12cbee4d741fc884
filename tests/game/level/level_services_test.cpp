// The shipped level and game-over scenes with their real services: the ad
// network's presenter and the embedded game backend's leaderboard manager.

#include "adnet/ad_network.h"
#include "adnet/ad_system.h"
#include "backend/embedded/embedded_backend_client.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/initialize_ads.h"
#include "game/level/level_controller.h"
#include "game/online/online_service.h"
#include "game/online/playfab_manager.h"
#include "game/ui/tool_tip_system.h"
#include "tests/game/level/level_fixture.h"

#include <cstdlib>
#include <optional>

namespace vantor::testing {
namespace {

class LevelServicesTest : public LevelTest {
 protected:
  LevelServicesTest() {
    // No test may reach the keyring of the machine's own session.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantor-bus", 1);
    // The base constructor has already built a harness before the variable was set, so a second
    // one is built here to start under the new setting.
    Restart();
  }

  /// This device's value of "VantorLB" on the embedded backend; none while it has none.
  std::optional<std::int32_t> DeviceScore() {
    game::OnlineService& online = *game::OnlineService::Current();
    // The cast to a reference throws if the transport is not the embedded client, so a test cannot
    // quietly read some other backend. A failed login counts as having no score, and a board
    // without an entry for this player gives the same answer.
    auto& service = dynamic_cast<backend::EmbeddedBackendClient&>(online.transport()).service();
    auto login = service.LoginWithCustomId({online.titleIdSetting(), online.deviceId(), false, {}});
    if (!login.ok()) return std::nullopt;
    auto board = service.GetLeaderboard(login.value().sessionTicket, {"VantorLB", 0, 100, {}});
    for (const auto& entry : board.value().leaderboard)
      if (entry.playerId == login.value().playerId) return entry.statValue;
    return std::nullopt;
  }

  int Errors() const {
    int n = 0;
    for (const engine::LogLine& line : h->log.lines) n += line.level == engine::LogLevel::Error ? 1 : 0;
    return n;
  }
};

// Addresses are compared, not just checked for null, so a reference bound to another component of
// the right type would fail too.
TEST_F(LevelServicesTest, EachLevelsControllerAndScoreLabelReachTheScenesRealServices) {
  for (const char* level : {"Level1", "Level2", "Level3"}) {
    ASSERT_TRUE(h->LoadScene(level)) << level;
    auto& controller = Get<LevelController>("controller");
    auto& ads = Get<InitializeAds>("ads");
    auto& playfab = Get<PlayfabManager>("playfab");
    EXPECT_EQ(controller.ads.get(), &ads) << level;
    EXPECT_EQ(controller.PlayfabManager.get(), &playfab) << level;
    EXPECT_EQ(Get<ScoreScript>("scoreLabel").PlayfabManager.get(), &playfab) << level;
    EXPECT_NE(ToolTipSystem::current.get(), nullptr) << level << " carries the tooltip overlay";
  }
}

TEST_F(LevelServicesTest, TheBannerShowsAndTheScoreReachesTheBackendAfterTheDeviceLogin) {
  ASSERT_TRUE(h->LoadScene("Level1"));
  // Three seconds give the device login time to finish. The label submits its 2500 as the scene
  // starts, before that answer, so the board must still be empty here. The 4321 sent later by the
  // key is then the first score to arrive.
  h->Seconds(3);
  adnet::AdNetwork& network = *adnet::AdSystem::CurrentNetwork();
  EXPECT_EQ(network.bannerShown(), "banner");
  EXPECT_EQ(network.bannerPosition(), adnet::BannerPosition::BottomCenter);
  ASSERT_TRUE(Get<PlayfabManager>("playfab")._hasLoggedIn);
  EXPECT_EQ(DeviceScore(), std::nullopt) << "the label's 2500 went out before the login answer";

  ScoreScript::scoreValue = 4321;
  h->KeyDown("a");
  h->Frames(1);
  h->KeyUp("a");
  // The submission is answered some time after the key's frame, so the board is read only after
  // another half second.
  h->Seconds(0.5f);
  EXPECT_EQ(DeviceScore(), 4321);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(LevelServicesTest, TheGameOverButtonsStartANewRunInTheLevelSelectionOrTheMenu) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case c : {Case{"levelsButton", "LevelSelect"}, Case{"menuButton", "Menu"}}) {
    ASSERT_TRUE(h->LoadScene("GameOver"));
    EXPECT_EQ(Get<gameoversc>("panel").PlayfabManager.get(), &Get<PlayfabManager>("playfab"));
    h->Frames(1);
    ScoreScript::scoreValue = 900;
    // Both cases share one harness and its log. Counting from here leaves out error lines from
    // loading the scene or from the case before, so only the press and the frame after it are
    // judged.
    const int before = Errors();
    Get<engine::Button>(c.button).Press();
    h->Frames(1);
    EXPECT_EQ(ScoreScript::scoreValue, 0) << c.button;
    EXPECT_EQ(Errors(), before) << c.button;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, c.scene) << c.button;
  }
}

}  // namespace
}  // namespace vantor::testing
