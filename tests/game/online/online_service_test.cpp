/*
 * Checks which backend client the game uses with and without a backend address, and that a login
 * goes through it to an answer. The first test runs on the fixture's harness, the second builds
 * its own application with an address set. In both, a manager placed in the scene starts the
 * login, and the frames run afterwards bring the result.
 */
#include "game/online/online_service.h"
#include "backend/embedded/embedded_backend_client.h"
#include "backend/http/http_backend_client.h"
#include "engine/app/application.h"
#include "game/game_types.h"
#include "game/online/playfab_manager.h"
#include "tests/engine/platform/test_support.h"
#include "tests/game/online/online_fixture.h"

#include <filesystem>

namespace vantor::testing {
namespace {

TEST_F(OnlineTest, WithoutABackendAddressTheEmbeddedServiceKeepsItsStoreInTheDataDirectory) {
  EXPECT_NE(dynamic_cast<backend::EmbeddedBackendClient*>(&online().transport()), nullptr);
  EXPECT_EQ(client().TitleId(), "7A3F1");
  EXPECT_EQ(online().titleIdSetting(), "7A3F1");
  EXPECT_EQ(online().deviceId().size(), 64u);
  // The test sends no login itself: the panel's manager does so once Settle runs frames.
  ASSERT_TRUE(Place("LeaderboardPanel"));
  Settle();
  EXPECT_TRUE(client().IsLoggedIn());
  EXPECT_TRUE(std::filesystem::exists(h->dataDir() / "backend.db"));
}

// With --backend the game talks HTTP, and the frame loop drives the transfers: a
// server that is not there answers, through the frames, with the error lines.
TEST(OnlineServiceHttp, ABackendAddressSelectsTheHttpClientDrivenByTheFrames) {
  vantor_test::TempDir data;
  engine::AppOptions options;
  options.headless = true;
  options.emptyStart = true;
  options.content = VANTOR_SOURCE_DIR "/content";
  options.dataDir = data.path().string();
  options.backend = "http://127.0.0.1:9";  // the discard port: nothing listens there
  engine::Application app(options, game::Hooks());
  ASSERT_TRUE(app.Start());
  game::OnlineService* online = game::OnlineService::Current();
  ASSERT_NE(online, nullptr);
  ASSERT_NE(dynamic_cast<backend::HttpBackendClient*>(&online->transport()), nullptr);
  EXPECT_EQ(online->client().TitleId(), "7A3F1");

  engine::LogCapture log;
  app.runtime().ResetActiveScene("Http");
  auto& manager = app.runtime().activeScene().CreateObject("Board").AddComponent<PlayfabManager>();
  // How many frames the refusal takes is not fixed, so the loop ends at the first error line; the
  // limit of 600 turns a missing answer into a failed check instead of an endless run.
  for (int i = 0; i < 600 && !log.Contains("Error while logging in or creating account"); ++i) app.Frame();
  EXPECT_TRUE(log.Contains("Error while logging in or creating account"));
  EXPECT_FALSE(manager._hasLoggedIn);
  // A failed transfer must also stop counting as pending, or a wait on HasPending would run to its
  // frame limit.
  EXPECT_FALSE(online->client().HasPending());
}

}  // namespace
}  // namespace vantor::testing
