/*
 * Runs the backend client with its service in the same process, on a database file in a temporary
 * directory. Requests are queued and their callbacks run inside Poll, so results stay unset until
 * the test polls. One Poll answers what was queued before it, in order, while requests made from a
 * callback wait for the next one. The tests follow this through logins, stored players, refusals
 * and email accounts.
 */
#include <gtest/gtest.h>

#include "backend/embedded/embedded_backend_client.h"
#include "backend_test_support.h"

namespace backend {
namespace {

constexpr const char* kTitle = "7A3F1";

TEST(EmbeddedClientTest, AnswersOnlyInsideTheNextPoll) {
  testing::TempDir dir;
  EmbeddedBackendClient client(dir / "backend.db");
  client.SetTitleId(kTitle);

  int logins = 0;
  int boards = 0;
  client.LoginWithCustomId(
      {"", "device-1", true, {}},
      [&](const LoginResult&) {
        ++logins;
        // Asked from inside a callback: answered by the next Poll, not this one.
        client.GetLeaderboard({"VantorLB", 0, 8, {}}, [&](const GetLeaderboardResult&) { ++boards; }, {});
      },
      [](const BackendError& error) { ADD_FAILURE() << error.Report(); });
  // The service needs no network and could answer at once, but callers rely on callbacks never
  // running inside the call that made the request.
  EXPECT_EQ(logins, 0);
  EXPECT_TRUE(client.HasPending());

  client.Poll();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(boards, 0);
  // Still pending because the login's callback queued the leaderboard request during that Poll.
  EXPECT_TRUE(client.HasPending());

  client.Poll();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(boards, 1);
  EXPECT_FALSE(client.HasPending());
}

TEST(EmbeddedClientTest, MakesItsTitleOnFirstUseAndKeepsPlayersAcrossRuns) {
  testing::TempDir dir;
  std::string playerId;
  {
    // The block ends the first client before the second opens the same file, so whatever the
    // second one finds was read from disk.
    EmbeddedBackendClient client(dir / "backend.db");
    client.SetTitleId(kTitle);
    std::optional<LoginResult> login;
    client.LoginWithCustomId({"", "device-1", true, {true}}, [&](const LoginResult& r) { login = r; }, {});
    client.Poll();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->newlyCreated);
    EXPECT_TRUE(client.service().HasTitle(kTitle));
    playerId = login->playerId;
    client.UpdateDisplayName({"Ann", {}, {}}, {}, {});
    client.UpdateStatistics({{{"VantorLB", 2500}}, {}, {}}, {}, {});
    // Both updates were queued after the login and are answered by this one Poll; its results are
    // checked through the second client.
    client.Poll();
  }
  EmbeddedBackendClient client(dir / "backend.db");
  client.SetTitleId(kTitle);
  std::optional<LoginResult> login;
  client.LoginWithCustomId({"", "device-1", true, {true}}, [&](const LoginResult& r) { login = r; }, {});
  std::optional<GetLeaderboardResult> board;
  client.GetLeaderboard({"VantorLB", 0, 8, {}}, [&](const GetLeaderboardResult& r) { board = r; }, {});
  // The leaderboard was asked for before the login had been answered. It works because requests
  // run in order and the login is finished by the time its turn comes.
  client.Poll();
  ASSERT_TRUE(login);
  // The request again allows an account to be created, but the device id is already known, so the
  // stored player is returned.
  EXPECT_FALSE(login->newlyCreated);
  EXPECT_EQ(login->playerId, playerId);
  EXPECT_EQ(login->infoResultPayload.playerProfile->displayName, "Ann");
  ASSERT_TRUE(board) << "the request queued after the login used its ticket";
  ASSERT_EQ(board->leaderboard.size(), 1u);
  EXPECT_EQ(board->leaderboard[0].statValue, 2500);
}

TEST(EmbeddedClientTest, RefusalsArriveThroughTheErrorCallback) {
  testing::TempDir dir;
  // No title is set on this client, which the first case depends on; the cases that need one bring
  // it in the request.
  EmbeddedBackendClient client(dir / "backend.db");
  struct Case {
    const char* what;
    std::function<void(ErrorCallback)> send;
    ErrorCode expected;
  };
  // The cases share one client and none may log in, or the title data request would no longer be
  // refused. The password of five characters is refused as a parameter, while the one of six gets
  // as far as the account lookup.
  const Case cases[] = {
      {"a login without a title id",
       [&](ErrorCallback onError) {
         client.LoginWithCustomId({"", "device-1", true, {}}, {}, onError);
       },
       ErrorCode::InvalidParams},
      {"title data before any login", [&](ErrorCallback onError) { client.GetTitleData({}, {}, onError); },
       ErrorCode::NotAuthenticated},
      {"a short password",
       [&](ErrorCallback onError) {
         client.Register({kTitle, "a@example.com", "12345", {}}, {}, onError);
       },
       ErrorCode::InvalidParams},
      {"an unknown account",
       [&](ErrorCallback onError) {
         client.LoginWithEmail({kTitle, "b@example.com", "123456"}, {}, onError);
       },
       ErrorCode::InvalidPassword},
  };
  for (const Case& c : cases) {
    std::optional<BackendError> error;
    c.send([&](const BackendError& e) { error = e; });
    // Even a refusal that could be decided at once must wait for Poll, so callers have only one
    // path to handle.
    EXPECT_FALSE(error) << c.what << ": answered before Poll";
    client.Poll();
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->code, c.expected) << c.what << ": " << error->Report();
  }
  EXPECT_FALSE(client.IsLoggedIn());
}

TEST(EmbeddedClientTest, EmailAccountsWorkInProcess) {
  testing::TempDir dir;
  EmbeddedBackendClient client(dir / "backend.db");
  client.SetTitleId(kTitle);
  std::optional<BackendError> loginError;
  std::optional<RegisterResult> registered;
  // The login form's path: a failed login is followed by a registration.
  client.LoginWithEmail({"", "ann@example.com", "secret1"}, {}, [&](const BackendError& e) {
    loginError = e;
    client.Register({"", "ann@example.com", "secret1", std::nullopt}, [&](const RegisterResult& r) { registered = r; },
                    {});
  });
  // Two polls are needed: the first delivers the failed login, whose callback queues the
  // registration, and the second answers that.
  client.Poll();
  client.Poll();
  ASSERT_TRUE(loginError);
  ASSERT_TRUE(registered);
  // Registering also logs the player in, so the client knows the player id without a separate
  // login.
  EXPECT_EQ(client.PlayerId(), registered->playerId);

  std::optional<LoginResult> login;
  client.LoginWithEmail({"", "ann@example.com", "secret1"}, [&](const LoginResult& r) { login = r; }, {});
  client.Poll();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->playerId, registered->playerId);
}

}  // namespace
}  // namespace backend
