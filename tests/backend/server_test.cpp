#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/protocol_json.h"
#include "backend/server/backend_server.h"
#include "backend_test_support.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr const char* kTitle = "7A3F1";
constexpr const char* kOtherTitle = "0BEEF";

/// One HTTP answer: status, JSON body (discarded when not JSON), two headers.
struct Answer {
  int status = 0;
  json body;
  std::string retryAfter;
  std::string authenticate;
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : service_(dir_ / "backend.db") {
    service_.CreateTitle(kTitle);
    service_.CreateTitle(kOtherTitle);
  }

  void StartServer(ServerOptions options = testing::UnlimitedServerOptions()) {
    server_ = std::make_unique<BackendServer>(service_, options);
    server_->Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  Answer Post(const std::string& path, const std::string& body, const std::string& authorization = "") {
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    httplib::Result result = client_->Post(path.c_str(), headers, body, "application/json");
    EXPECT_TRUE(result) << "no answer to " << path;
    if (!result) return {};
    return {result->status, json::parse(result->body, nullptr, false), result->get_header_value("Retry-After"),
            result->get_header_value("WWW-Authenticate")};
  }

  Answer Post(const std::string& path, const json& body, const std::string& authorization = "") {
    return Post(path, body.dump(), authorization);
  }

  LoginResult Login(const std::string& customId, const std::string& titleId = kTitle) {
    Answer answer =
        Post("/v1/login/custom-id", json{{"titleId", titleId}, {"customId", customId}, {"createAccount", true}});
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.status == 200 ? FromJson<LoginResult>(answer.body) : LoginResult{};
  }

  static std::string Bearer(const LoginResult& login) { return "Bearer " + login.sessionTicket; }

  testing::TempDir dir_;
  Service service_;
  std::unique_ptr<BackendServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

void ExpectError(const Answer& answer, int status, const char* code, const std::string& what) {
  EXPECT_EQ(answer.status, status) << what;
  ASSERT_TRUE(answer.body.is_object()) << what << ": the answer is not a JSON object";
  EXPECT_EQ(answer.body.value("error", ""), code) << what;
  EXPECT_FALSE(answer.body.value("errorMessage", "").empty()) << what;
}

TEST_F(ServerTest, MalformedBodiesAnswer400WithAJsonError) {
  StartServer();
  std::string deep(5000, '[');
  deep += std::string(5000, ']');
  const std::string bodies[] = {
      "",
      "{",
      "not json at all",
      "[1, 2, 3]",
      deep,
      R"({"titleId": 7, "customId": "d"})",
      R"({"titleId": "7A3F1"})",
      "{\"titleId\": \"7A3F1\", \"customId\": \"\xFF\xFE\"}",
      R"({"titleId": "7A3F1", "customId": "a\u0000b", "createAccount": true})",
      R"({"titleId": "7A3F1", "customId": "d", "createAccount": "yes"})",
  };
  for (const std::string& body : bodies) {
    ExpectError(Post("/v1/login/custom-id", body), 400, "InvalidParams", body.substr(0, 60));
  }
  Login("device-1");
}

TEST_F(ServerTest, OversizedBodiesAnswer413) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.maxBodyBytes = 1024;
  StartServer(options);
  json body = {{"titleId", kTitle}, {"customId", std::string(2000, 'x')}, {"createAccount", true}};
  ExpectError(Post("/v1/login/custom-id", body), 413, "RequestTooLarge", "a 2 KB body");
  Login("device-1");
}

TEST_F(ServerTest, TicketsAreRequiredAndChecked) {
  StartServer();
  LoginResult login = Login("device-1");
  std::string altered = login.sessionTicket;
  altered[0] = altered[0] == 'A' ? 'B' : 'A';
  const std::string refused[] = {"",
                                 "Bearer",
                                 "Bearer ",
                                 "Basic " + login.sessionTicket,
                                 login.sessionTicket,
                                 "Bearer garbage",
                                 "Bearer " + std::string(43, 'A'),
                                 "Bearer " + altered,
                                 "Bearer " + login.sessionTicket + "A"};
  const json leaderboard = {{"statisticName", "VantorLB"}, {"startPosition", 0}, {"maxResultsCount", 8}};
  for (const std::string& authorization : refused) {
    Answer answer = Post("/v1/leaderboard", leaderboard, authorization);
    ExpectError(answer, 401, "NotAuthenticated", "'" + authorization + "'");
    EXPECT_EQ(answer.authenticate, "Bearer");
  }
  EXPECT_EQ(Post("/v1/leaderboard", leaderboard, "bearer " + login.sessionTicket).status, 200);
  // Without a ticket nothing else of the request matters.
  ExpectError(Post("/v1/statistics", std::string("{broken")), 401, "NotAuthenticated", "broken body, no ticket");
}

TEST_F(ServerTest, AnotherPlayersDataIsForbidden) {
  StartServer();
  LoginResult ann = Login("ann");
  LoginResult bob = Login("bob");
  ASSERT_EQ(Post("/v1/display-name", json{{"displayName", "Bob"}}, Bearer(bob)).status, 200);

  ExpectError(Post("/v1/statistics",
                   json{{"playerId", bob.playerId}, {"statistics", {{{"statisticName", "VantorLB"}, {"value", 1}}}}},
                   Bearer(ann)),
              403, "NotAuthorized", "ann writes bob's statistics");
  ExpectError(Post("/v1/display-name", json{{"playerId", bob.playerId}, {"displayName", "Mallory"}}, Bearer(ann)), 403,
              "NotAuthorized", "ann renames bob");
  ExpectError(Post("/v1/title-data", json{{"titleId", kOtherTitle}}, Bearer(ann)), 403, "NotAuthorized",
              "ann reads another title");
  ExpectError(Post("/v1/leaderboard", json{{"titleId", kOtherTitle}, {"statisticName", "VantorLB"}}, Bearer(ann)), 403,
              "NotAuthorized", "ann reads another title's board");

  ASSERT_EQ(
      Post("/v1/statistics", json{{"statistics", {{{"statisticName", "VantorLB"}, {"value", 7}}}}}, Bearer(bob)).status,
      200);
  Answer board = Post("/v1/leaderboard", json{{"statisticName", "VantorLB"}, {"maxResultsCount", 8}}, Bearer(bob));
  ASSERT_EQ(board.status, 200);
  ASSERT_EQ(board.body["leaderboard"].size(), 1u);
  EXPECT_EQ(board.body["leaderboard"][0]["displayName"], "Bob");
  EXPECT_EQ(board.body["leaderboard"][0]["statValue"], 7);
}

TEST_F(ServerTest, TextThatLooksLikeSqlIsStoredVerbatim) {
  StartServer();
  LoginResult first = Login("device-1");
  // Were this text pasted into SQL it would match every player instead of none.
  LoginResult injected = Login("' OR '1'='1");
  EXPECT_TRUE(injected.newlyCreated);
  EXPECT_NE(injected.playerId, first.playerId);

  const std::string name = "x');DROP TABLE players;--";
  Answer renamed = Post("/v1/display-name", json{{"displayName", name}}, Bearer(injected));
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["displayName"], name);
  ASSERT_TRUE(service_.SetTitleData(kTitle, "Message", "'; DELETE FROM title_data; --").ok());
  ASSERT_EQ(
      Post("/v1/statistics", json{{"statistics", {{{"statisticName", "VantorLB"}, {"value", 3}}}}}, Bearer(injected))
          .status,
      200);

  Answer board = Post("/v1/leaderboard", json{{"statisticName", "VantorLB"}}, Bearer(first));
  ASSERT_EQ(board.status, 200);
  EXPECT_EQ(board.body["leaderboard"][0]["displayName"], name);
  Answer data = Post("/v1/title-data", json::object(), Bearer(first));
  ASSERT_EQ(data.status, 200);
  EXPECT_EQ(data.body["data"]["Message"], "'; DELETE FROM title_data; --");
  EXPECT_FALSE(Login("device-1").newlyCreated) << "the players are all still there";
}

TEST_F(ServerTest, RequestRateIsLimitedPerAddress) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.requests = {0.01, 3};
  StartServer(options);
  for (int i = 0; i < 3; ++i) EXPECT_NE(Post("/v1/title-data", json::object()).status, 429) << i;
  Answer limited = Post("/v1/title-data", json::object());
  ExpectError(limited, 429, "TooManyRequests", "the fourth request");
  EXPECT_GE(std::stoi(limited.retryAfter.empty() ? "0" : limited.retryAfter), 1);
}

TEST_F(ServerTest, LoginsAreThrottledPerAddressAndPerAccount) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.loginsPerAddress = {0.01, 3};
  StartServer(options);
  LoginResult login = Login("a");
  Login("b");
  Login("c");
  ExpectError(Post("/v1/login/custom-id", json{{"titleId", kTitle}, {"customId", "d"}, {"createAccount", true}}), 429,
              "TooManyRequests", "a fourth login from one address");
  ExpectError(Post("/v1/register", json{{"titleId", kTitle}, {"email", "n@example.com"}, {"password", "secret1"}}), 429,
              "TooManyRequests", "a registration counts as a login");
  EXPECT_EQ(Post("/v1/title-data", json::object(), Bearer(login)).status, 200) << "other requests go on";

  ServerOptions perAccount = testing::UnlimitedServerOptions();
  perAccount.loginsPerAccount = {0.01, 2};
  StartServer(perAccount);
  const json guess = {{"titleId", kTitle}, {"email", "ann@example.com"}, {"password", "guess-1"}};
  ExpectError(Post("/v1/login/email", guess), 401, "InvalidPassword", "first guess");
  ExpectError(Post("/v1/login/email", guess), 401, "InvalidPassword", "second guess");
  json otherCase = guess;
  otherCase["email"] = "ANN@example.com";
  ExpectError(Post("/v1/login/email", otherCase), 429, "TooManyRequests", "third guess, other letter case");
  json otherAccount = guess;
  otherAccount["email"] = "bob@example.com";
  ExpectError(Post("/v1/login/email", otherAccount), 401, "InvalidPassword", "another account is not held up");
}

/// POSTs `body` from the loopback address `source` (127.0.0.2, ...), as another machine would.
Answer PostFrom(const char* source, int port, const std::string& path, const json& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  Answer answer;
  if (testing::ConnectFrom(fd, source, port)) {
    const std::string text = body.dump();
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                                "Content-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" +
                                text;
    if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      std::string reply;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<size_t>(n));
      if (reply.size() > 12) answer.status = std::stoi(reply.substr(9, 3));
      if (const auto end = reply.find("\r\n\r\n"); end != std::string::npos)
        answer.body = json::parse(reply.substr(end + 4), nullptr, false);
    }
  }
  ::close(fd);
  return answer;
}

// Guesses from many other addresses never lock the owner out: failed logins are
// counted per account and address, so each guessing address is slowed on its own.
TEST_F(ServerTest, GuessesFromOtherAddressesNeverHoldUpTheOwner) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.loginsPerAccount = {0.01, 2};
  StartServer(options);
  ASSERT_EQ(Post("/v1/register", json{{"titleId", kTitle}, {"email", "ann@example.com"}, {"password", "correct horse"}})
                .status,
            200);
  const json guess = {{"titleId", kTitle}, {"email", "ann@example.com"}, {"password", "guess-1"}};
  const char* attackers[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
  for (const char* attacker : attackers)
    for (int i = 0; i < 2; ++i)
      ExpectError(PostFrom(attacker, server_->port(), "/v1/login/email", guess), 401, "InvalidPassword", attacker);
  ExpectError(PostFrom("127.0.0.2", server_->port(), "/v1/login/email", guess), 429, "TooManyRequests",
              "a guessing address is slowed");
  const json owner = {{"titleId", kTitle}, {"email", "ann@example.com"}, {"password", "correct horse"}};
  EXPECT_EQ(PostFrom("127.0.0.9", server_->port(), "/v1/login/email", owner).status, 200)
      << "the owner's right password from an address that has not been failing";
  EXPECT_EQ(Post("/v1/login/email", owner).status, 200) << "and again, from yet another address";
}

// A page on another origin reaches the API only when its origin is allowed: the preflight
// (OPTIONS) and every answer, refusals included, carry the CORS headers for that origin alone.
TEST_F(ServerTest, CrossOriginPagesNeedAnAllowedOrigin) {
  struct Case {
    const char* name;
    std::vector<std::string> allowed;
    std::string origin;  // "" sends no Origin header
    bool reaches;
  };
  const Case cases[] = {
      {"listed origin", {"http://127.0.0.1:8080", "https://play.example.com"}, "https://play.example.com", true},
      {"other origin", {"https://play.example.com"}, "https://evil.example.com", false},
      {"same host, other port", {"http://127.0.0.1:8080"}, "http://127.0.0.1:8081", false},
      {"any origin", {"*"}, "http://phone.local:9000", true},
      {"nothing allowed", {}, "https://play.example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerOptions options = testing::UnlimitedServerOptions();
    options.allowedOrigins = c.allowed;
    options.requests = {0.01, 3};
    StartServer(options);
    httplib::Headers origin;
    if (!c.origin.empty()) origin.emplace("Origin", c.origin);

    httplib::Headers preflight = origin;
    preflight.emplace("Access-Control-Request-Method", "POST");
    preflight.emplace("Access-Control-Request-Headers", "authorization,content-type");
    httplib::Result asked = client_->Options("/v1/title-data", preflight);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, c.reaches ? 204 : 403);
    EXPECT_EQ(asked->get_header_value("Access-Control-Allow-Origin"), c.reaches ? c.origin : "");
    if (c.reaches) {
      EXPECT_EQ(asked->get_header_value("Access-Control-Allow-Methods"), "POST");
      EXPECT_EQ(asked->get_header_value("Access-Control-Allow-Headers"), "Content-Type, Authorization");
    }

    // The POST itself is answered either way (the browser withholds it from a refused page);
    // a 429 keeps the headers so the page can read why.
    for (int status : {401, 401, 401, 429}) {
      httplib::Result posted = client_->Post("/v1/title-data", origin, "{}", "application/json");
      ASSERT_TRUE(posted);
      EXPECT_EQ(posted->status, status);
      EXPECT_EQ(posted->get_header_value("Access-Control-Allow-Origin"), c.reaches ? c.origin : "");
      EXPECT_EQ(posted->has_header("Vary"), c.reaches);
    }
  }
}

TEST_F(ServerTest, UnknownPathsAndMethodsAnswerJson404) {
  StartServer();
  ExpectError(Post("/v1/unknown", json::object()), 404, "NotFound", "unknown path");
  httplib::Result get = client_->Get("/v1/leaderboard");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
  EXPECT_EQ(json::parse(get->body, nullptr, false).value("error", ""), "NotFound");
}

TEST_F(ServerTest, GarbageOnTheSocketDoesNotStopTheServer) {
  StartServer();
  const std::string junk[] = {"GARBAGE\r\n\r\n", std::string("\x16\x03\x01\x02\x00\x01\x00", 7),
                              "POST /v1/login/custom-id HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"tit",
                              "POST /v1/login/custom-id HTTP/1.1\r\nContent-Length: -5\r\n\r\n"};
  for (const std::string& bytes : junk) {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server_->port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    close(sock);
  }
  Login("device-1");
}

}  // namespace
}  // namespace backend
