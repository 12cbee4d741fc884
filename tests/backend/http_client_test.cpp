/*
 * Runs the HTTP backend client against a real server in the same process, over a loopback
 * connection and a database in a temporary directory. A typical test starts the server, points a
 * client at its port, sends a request and polls the client until one of the two callbacks has
 * filled an Answer. The client holds the session between requests, so the order of logins and
 * calls within a test is part of what it checks. The later tests add TLS with a certificate made
 * on the spot, and a wrapper that answers repeated logins from a kept session.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <thread>

#include "backend/http/http_backend_client.h"
#include "backend/server/backend_server.h"
#include "backend/session_keeping_client.h"
#include "backend_test_support.h"

namespace backend {
namespace {

using testing::PollUntil;

constexpr const char* kTitle = "7A3F1";

// Port 0 makes the system pick a free port, so test runs side by side don't collide. The real
// number is known only once the server has started, which is why Url() asks the server for it.
ServerOptions LoopbackOptions() {
  ServerOptions options;
  options.port = 0;
  options.threads = 4;
  return options;
}

// Collects the one answer of a request, whichever callback brings it.
template <class Result>
struct Answer {
  std::optional<Result> result;
  std::optional<BackendError> error;
  // A default id stands for no thread, so comparing it with a running thread fails until a
  // callback has stored one.
  std::thread::id thread;

  bool done() const { return result || error; }
  // The callback keeps a pointer to this Answer, so the Answer must neither move nor go out of
  // scope while its request is pending. The value is copied, and so stays readable after the
  // callback returns.
  ResultCallback<Result> OnResult() {
    return [this](const Result& value) {
      result = value;
      thread = std::this_thread::get_id();
    };
  }
  ErrorCallback OnError() {
    return [this](const BackendError& value) {
      error = value;
      thread = std::this_thread::get_id();
    };
  }
};

// The order of the members matters: the service opens its database inside dir_, and destruction
// runs in reverse, so the server goes first, then the service, then the directory.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() : service_(dir_ / "backend.db") { service_.CreateTitle(kTitle); }

  // Called by each test rather than by the constructor, so that a test can pass its own options.
  // Until then server_ is null and Url() must not be used.
  void StartServer(ServerOptions options = LoopbackOptions()) {
    server_ = std::make_unique<BackendServer>(service_, options);
    server_->Start();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

  // Ends on a result as well as on an error, so the caller still has to check which of the two
  // arrived.
  template <class Result>
  void Wait(BackendClient& client, Answer<Result>& answer) {
    PollUntil(client, [&] { return answer.done(); });
  }

  testing::TempDir dir_;
  Service service_;
  std::unique_ptr<BackendServer> server_;
};

TEST_F(HttpClientTest, PlaysTheLeaderboardFlowAgainstTheServer) {
  StartServer();
  // Written straight into the service, so the read over HTTP further down has a value that the
  // client never sent.
  ASSERT_TRUE(service_.SetTitleData(kTitle, "Message", "Season two is here").ok());
  HttpBackendClient client(Url());
  client.SetTitleId(kTitle);

  Answer<LoginResult> login;
  // The last true asks for the player's profile along with the login; the checks on playerProfile
  // below depend on it.
  client.LoginWithCustomId({"", "device-1", true, {true}}, login.OnResult(), login.OnError());
  Wait(client, login);
  // The streamed part is evaluated only when the assertion fails, so error is not dereferenced
  // after a successful login.
  ASSERT_TRUE(login.result) << login.error->Report();
  EXPECT_TRUE(login.result->newlyCreated);
  ASSERT_TRUE(login.result->infoResultPayload.playerProfile);
  EXPECT_FALSE(login.result->infoResultPayload.playerProfile->displayName);
  EXPECT_TRUE(client.IsLoggedIn());
  EXPECT_EQ(client.PlayerId(), login.result->playerId);

  Answer<UpdateDisplayNameResult> name;
  // The name and the score are both sent before either is waited for. Polling for one may deliver
  // the other too, which is fine because each has its own Answer.
  client.UpdateDisplayName({"Ann", {}, {}}, name.OnResult(), name.OnError());
  Answer<UpdateStatisticsResult> score;
  client.UpdateStatistics({{{"VantorLB", 1234567}}, {}, {}}, score.OnResult(), score.OnError());
  Wait(client, name);
  Wait(client, score);
  ASSERT_TRUE(name.result);
  EXPECT_EQ(name.result->displayName, "Ann");
  ASSERT_TRUE(score.result);

  // Both reads in flight together, as the leaderboard screen sends them.
  Answer<GetLeaderboardResult> board;
  client.GetLeaderboard({"VantorLB", 0, 8, {}}, board.OnResult(), board.OnError());
  Answer<GetTitleDataResult> data;
  client.GetTitleData({}, data.OnResult(), data.OnError());
  Wait(client, board);
  Wait(client, data);
  ASSERT_TRUE(board.result);
  // The database is new and a single player has posted a score, so there is exactly one row;
  // positions count from 0.
  ASSERT_EQ(board.result->leaderboard.size(), 1u);
  EXPECT_EQ(board.result->leaderboard[0].position, 0);
  EXPECT_EQ(board.result->leaderboard[0].displayName, "Ann");
  EXPECT_EQ(board.result->leaderboard[0].statValue, 1234567);
  EXPECT_EQ(board.result->leaderboard[0].playerId, login.result->playerId);
  ASSERT_TRUE(data.result);
  EXPECT_EQ(data.result->data.at("Message"), "Season two is here");
}

// Lets time pass without polling, then polls. A callback run from a background thread would show
// up either as an early done() or as a foreign thread id.
TEST_F(HttpClientTest, AnswersArriveOnlyInsidePollOnTheCallingThread) {
  StartServer();
  HttpBackendClient client(Url());
  client.SetTitleId(kTitle);
  Answer<LoginResult> login;
  client.LoginWithCustomId({"", "device-1", true, {}}, login.OnResult(), login.OnError());
  // The server answers within this time, but nobody polls.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(login.done());
  EXPECT_TRUE(client.HasPending());
  Wait(client, login);
  EXPECT_TRUE(login.result);
  EXPECT_EQ(login.thread, std::this_thread::get_id());
  EXPECT_FALSE(client.HasPending());
}

TEST_F(HttpClientTest, FailuresArriveAsErrorObjectsInsidePoll) {
  StartServer();
  HttpBackendClient client(Url());
  client.SetTitleId(kTitle);

  // Before any login the client refuses at once, but still answers inside Poll.
  Answer<GetLeaderboardResult> early;
  client.GetLeaderboard({"VantorLB", 0, 8, {}}, early.OnResult(), early.OnError());
  EXPECT_FALSE(early.done());
  // One Poll is enough here, as the refusal needs no reply from the server.
  client.Poll();
  ASSERT_TRUE(early.error);
  EXPECT_EQ(early.error->code, ErrorCode::NotAuthenticated);

  Answer<LoginResult> unknown;
  // Has to run before the registration below, while the address still belongs to nobody. Its
  // message is compared later with that of a wrong password.
  client.LoginWithEmail({"", "ann@example.com", "secret1"}, unknown.OnResult(), unknown.OnError());
  Wait(client, unknown);
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->code, ErrorCode::InvalidPassword) << "an unknown address reads as a wrong password";
  EXPECT_EQ(unknown.error->httpStatus, 401);
  EXPECT_NE(unknown.error->Report().find("InvalidPassword"), std::string::npos);

  Answer<RegisterResult> registered;
  // Registering also opens a session: the last check of this test finds this player's id in the
  // client.
  client.Register({"", "ann@example.com", "secret1", std::nullopt}, registered.OnResult(), registered.OnError());
  Wait(client, registered);
  ASSERT_TRUE(registered.result) << registered.error->Report();
  Answer<RegisterResult> again;
  client.Register({"", "ann@example.com", "secret1", std::nullopt}, again.OnResult(), again.OnError());
  Wait(client, again);
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code, ErrorCode::EmailAddressNotAvailable);

  Answer<LoginResult> wrong;
  client.LoginWithEmail({"", "ann@example.com", "secret2"}, wrong.OnResult(), wrong.OnError());
  Wait(client, wrong);
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->code, ErrorCode::InvalidPassword);
  EXPECT_EQ(wrong.error->message, unknown.error->message) << "the same answer whether the address is known or not";
  EXPECT_EQ(client.PlayerId(), registered.result->playerId) << "a failed login keeps the last session";
}

// Only device-2's session is live when the score is sent. Had the client kept the first ticket,
// the single row would carry device-1's player id.
TEST_F(HttpClientTest, SendsTheTicketOfTheLastSuccessfulLogin) {
  StartServer();
  HttpBackendClient client(Url());
  client.SetTitleId(kTitle);
  Answer<LoginResult> first;
  client.LoginWithCustomId({"", "device-1", true, {}}, first.OnResult(), first.OnError());
  Wait(client, first);
  Answer<LoginResult> second;
  client.LoginWithCustomId({"", "device-2", true, {}}, second.OnResult(), second.OnError());
  Wait(client, second);
  ASSERT_TRUE(second.result);

  Answer<UpdateStatisticsResult> score;
  client.UpdateStatistics({{{"VantorLB", 5}}, {}, {}}, score.OnResult(), score.OnError());
  Wait(client, score);
  Answer<GetLeaderboardResult> board;
  client.GetLeaderboard({"VantorLB", 0, 8, {}}, board.OnResult(), board.OnError());
  Wait(client, board);
  ASSERT_TRUE(board.result);
  ASSERT_EQ(board.result->leaderboard.size(), 1u);
  EXPECT_EQ(board.result->leaderboard[0].playerId, second.result->playerId);
}

TEST_F(HttpClientTest, AnUnreachableServerIsAConnectionError) {
  StartServer();
  // The server runs just long enough to supply a port number. After Stop nothing listens there, so
  // the connection attempt fails.
  std::string url = Url();
  server_->Stop();
  HttpBackendClient client(url);
  client.SetTitleId(kTitle);
  Answer<LoginResult> login;
  client.LoginWithCustomId({"", "device-1", true, {}}, login.OnResult(), login.OnError());
  Wait(client, login);
  ASSERT_TRUE(login.error);
  EXPECT_EQ(login.error->code, ErrorCode::ConnectionError);
  EXPECT_FALSE(login.error->message.empty());
  EXPECT_FALSE(client.IsLoggedIn());
}

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  // A failed ASSERT leaves only this helper, not the test that called it, and it requires the
  // function to return void.
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows the
  // extensions added below.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago until an hour from now; the early start avoids a certificate that is
  // not yet valid at the moment of the handshake.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  // The name belongs to the certificate and is not freed here. Using it as the issuer too is what
  // makes the certificate self-signed.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // A client that connects to an IP address matches it against an IP entry of the subject
  // alternative name. CA:TRUE lets the certificate serve as its own authority when a client loads
  // it as caFile.
  const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                    {NID_basic_constraints, "critical,CA:TRUE"}};
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    // The certificate stores a copy, so the extension is freed right after.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes after every other change, because the signature covers the fields and extensions
  // set above. It returns the signature's size, or 0 on failure.
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  FILE* out = std::fopen(certFile.c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen(keyFile.c_str(), "w");
  // With no cipher given the key is written unencrypted, so no passphrase is needed to load it.
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST_F(HttpClientTest, HttpsVerifiesTheServerCertificate) {
  ServerOptions options = LoopbackOptions();
  options.certFile = (dir_ / "cert.pem").string();
  options.keyFile = (dir_ / "key.pem").string();
  // The files must exist before the server starts, since Start throws when it cannot use them.
  WriteSelfSignedCertificate(options.certFile, options.keyFile);
  StartServer(options);
  ASSERT_TRUE(server_->secure());
  std::string url = "https://127.0.0.1:" + std::to_string(server_->port());

  HttpClientOptions trusting;
  trusting.caFile = options.certFile;
  HttpBackendClient trusted(url, trusting);
  trusted.SetTitleId(kTitle);
  Answer<LoginResult> login;
  trusted.LoginWithCustomId({"", "device-1", true, {}}, login.OnResult(), login.OnError());
  Wait(trusted, login);
  EXPECT_TRUE(login.result) << login.error->Report();

  // The system's authorities do not know this certificate: the client must refuse.
  HttpBackendClient untrusted(url);
  untrusted.SetTitleId(kTitle);
  Answer<LoginResult> refused;
  untrusted.LoginWithCustomId({"", "device-1", true, {}}, refused.OnResult(), refused.OnError());
  Wait(untrusted, refused);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, ErrorCode::ConnectionError);
}

// Both servers are constructed outside EXPECT_THROW, so the error has to come from Start and not
// from the constructor.
TEST_F(HttpClientTest, TlsNeedsUsableFiles) {
  ServerOptions options = LoopbackOptions();
  options.certFile = (dir_ / "missing.pem").string();
  options.keyFile = (dir_ / "missing-key.pem").string();
  BackendServer server(service_, options);
  EXPECT_THROW(server.Start(), std::runtime_error);
  options.keyFile.clear();
  BackendServer halfConfigured(service_, options);
  EXPECT_THROW(halfConfigured.Start(), std::runtime_error);
}

// A scene change logs in again with the same device id: the kept session answers, so a
// burst of scenes never meets the server's login limit and no score is dropped; another
// identity, or a session the server no longer knows, asks the server again.
TEST_F(HttpClientTest, ALoginForTheLiveIdentityAnswersFromTheKeptSession) {
  ServerOptions options = LoopbackOptions();
  // The test counts on two logins getting through to the server and a third being refused:
  // device-1 and device-2 use them up.
  options.loginsPerAddress = {0.01, 2};
  StartServer(options);
  auto http = std::make_unique<HttpBackendClient>(Url());
  http->SetTitleId(kTitle);
  // Ownership of the HTTP client moves into the wrapper, so the title id has to be set on it
  // beforehand.
  SessionKeepingClient client(std::move(http));

  Answer<LoginResult> first;
  client.LoginWithCustomId({"", "device-1", true, {true}}, first.OnResult(), first.OnError());
  Wait(client, first);
  ASSERT_TRUE(first.result) << first.error->Report();
  EXPECT_TRUE(first.result->newlyCreated);
  Answer<UpdateDisplayNameResult> named;
  client.UpdateDisplayName({"Ann", {}, {}}, named.OnResult(), named.OnError());
  Wait(client, named);
  ASSERT_TRUE(named.result);
  // Twelve logins against a limit of two can succeed only if they never reach the server.
  for (int scene = 0; scene < 12; ++scene) {
    Answer<LoginResult> again;
    client.LoginWithCustomId({"", "device-1", true, {true}}, again.OnResult(), again.OnError());
    EXPECT_FALSE(again.done()) << "answers arrive in a Poll, as from the server";
    Wait(client, again);
    ASSERT_TRUE(again.result) << "scene " << scene << ": " << again.error->Report();
    EXPECT_EQ(again.result->sessionTicket, first.result->sessionTicket);
    // The first answer said true, so the kept login is not simply replayed: this flag and the
    // display name follow what has happened since.
    EXPECT_FALSE(again.result->newlyCreated);
    ASSERT_TRUE(again.result->infoResultPayload.playerProfile);
    EXPECT_EQ(again.result->infoResultPayload.playerProfile->displayName, "Ann") << "the name set since the login";
  }
  Answer<UpdateStatisticsResult> score;
  client.UpdateStatistics({{{"VantorLB", 40275}}, {}, {}}, score.OnResult(), score.OnError());
  Wait(client, score);
  EXPECT_TRUE(score.result) << "the score of the last scene goes through";

  Answer<LoginResult> other;
  client.LoginWithCustomId({"", "device-2", true, {true}}, other.OnResult(), other.OnError());
  Wait(client, other);
  ASSERT_TRUE(other.result) << "another identity asks the server (the second login of the burst)";
  Answer<LoginResult> back;
  // Device-2's login has replaced the kept session, so device-1 has to ask the server again.
  client.LoginWithCustomId({"", "device-1", true, {true}}, back.OnResult(), back.OnError());
  Wait(client, back);
  ASSERT_TRUE(back.error) << "and so does the first one again, now over the server's limit";
  EXPECT_EQ(back.error->code, ErrorCode::TooManyRequests);
}

}  // namespace
}  // namespace backend
