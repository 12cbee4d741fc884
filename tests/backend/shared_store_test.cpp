// Several servers on one PostgreSQL store: what one of them writes, the others
// answer with at once, whatever they keep in memory.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "backend/server/rate_limiter.h"
#include "backend/service/postgres_connection.h"
#include "backend/service/service.h"
#include "backend_test_support.h"
#include "tests/support/postgres_server.h"
#include "tests/support/server_process.h"

namespace backend {
namespace {

// Every PostgreSQL test creates this title in its own new database, so the fixed name cannot
// collide between tests.
constexpr const char* kTitle = "7A3F1";

// Each test gets a new database and two Service objects on it, living in one process but sharing
// nothing except that database. The title is created through first_ alone, so any use of it
// through second_ already depends on the store. Tests write through one and read through the other
// to catch answers that come from memory.
class SharedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from this function, so both services stay null. GoogleTest then leaves
    // out the test body, but a derived SetUp carries on after the call and has to check
    // IsSkipped() itself.
    if (testing::PostgresServer::SkipRequested()) GTEST_SKIP() << "PostgreSQL tests left out: VANTOR_SKIP_POSTGRES=1";
    // Counts across all tests in the process, including those of the derived fixture. Together
    // with the process id it keeps names apart: the second test in process 4321 gets
    // "shared_4321_2", and a parallel run has another pid.
    static int databases = 0;
    address_ = testing::SharedPostgres().CreateDatabase("shared_" + std::to_string(getpid()) + "_" +
                                                        std::to_string(++databases));
    ServiceOptions options;
    // ConnectionsCutByTheDatabaseAreReplaced allows at most this many failed requests, so the two
    // numbers have to change together.
    options.postgresConnections = 3;
    first_ = std::make_unique<Service>(address_, options);
    second_ = std::make_unique<Service>(address_, options);
    ASSERT_TRUE(first_->CreateTitle(kTitle).ok());
  }

  // A failed login is recorded without stopping the test and comes back as an empty result, so the
  // caller goes on with an empty ticket. The error is read only when the expectation fails,
  // because GoogleTest evaluates the streamed message only then.
  static LoginResult Login(Service& service, const std::string& customId) {
    Outcome<LoginResult> login = service.LoginWithCustomId({kTitle, customId, true, {true}});
    EXPECT_TRUE(login.ok()) << login.error().Report();
    return login.ok() ? login.value() : LoginResult{};
  }

  // A failed read is recorded and yields an empty board. Callers therefore use at(0), which throws
  // on an empty vector and fails the test, or assert the size before indexing.
  static std::vector<LeaderboardEntry> Board(Service& service, const std::string& ticket,
                                             const std::string& statistic = "VantorLB") {
    Outcome<GetLeaderboardResult> board = service.GetLeaderboard(ticket, {statistic, 0, 100, std::nullopt});
    EXPECT_TRUE(board.ok()) << board.error().Report();
    return board.ok() ? board.value().leaderboard : std::vector<LeaderboardEntry>{};
  }

  std::string address_;
  std::unique_ptr<Service> first_;
  std::unique_ptr<Service> second_;
};

TEST_F(SharedStoreTest, NoServerAnswersFromAStaleCache) {
  EXPECT_TRUE(first_->shared());
  LoginResult ann = Login(*first_, "ann");
  ASSERT_TRUE(first_->UpdateStatistics(ann.sessionTicket, {{{"VantorLB", 10}}, {}, {}}).ok());

  // The ticket one server gave out works on the other; each has read the board once.
  ASSERT_EQ(Board(*second_, ann.sessionTicket).at(0).statValue, 10);
  ASSERT_EQ(Board(*first_, ann.sessionTicket).at(0).statValue, 10);

  // A change through either one shows at once through the other.
  ASSERT_TRUE(second_->UpdateStatistics(ann.sessionTicket, {{{"VantorLB", 25}}, {}, {}}).ok());
  // first_ answered 10 just above, so a board kept in its memory and not checked against the
  // database would show 10 again here.
  EXPECT_EQ(Board(*first_, ann.sessionTicket).at(0).statValue, 25);
  ASSERT_TRUE(first_->UpdateDisplayName(ann.sessionTicket, {"Ann", {}, {}}).ok());
  EXPECT_EQ(Board(*second_, ann.sessionTicket).at(0).displayName, "Ann");
  LoginResult bob = Login(*second_, "bob");
  ASSERT_TRUE(second_->UpdateStatistics(bob.sessionTicket, {{{"VantorLB", 99}}, {}, {}}).ok());
  std::vector<LeaderboardEntry> board = Board(*first_, ann.sessionTicket);
  ASSERT_EQ(board.size(), 2u);
  // Bob's 99 has to rank ahead of Ann's 25, which also shows that first_ sees a player who was
  // created through second_.
  EXPECT_EQ(board[0].playerId, bob.playerId);

  // A session pruned by logins on one server is refused by the other, which used it before.
  ASSERT_TRUE(second_->GetTitleData(ann.sessionTicket, {}).ok());
  // The new tickets are dropped, since only Ann's first one matters. Twenty logins have to be
  // enough to push that session out; if more sessions per player were kept, the refusals below
  // would not come.
  for (int i = 0; i < 20; ++i) Login(*first_, "ann");
  Outcome<GetTitleDataResult> pruned = second_->GetTitleData(ann.sessionTicket, {});
  ASSERT_FALSE(pruned.ok());
  EXPECT_EQ(pruned.error().code, ErrorCode::NotAuthenticated);
  // Both kinds of request are tried because second_ has already accepted this ticket for each of
  // them, so either one could still be answering from a remembered session.
  Outcome<GetLeaderboardResult> prunedRead = second_->GetLeaderboard(ann.sessionTicket, {"VantorLB", 0, 8, {}});
  ASSERT_FALSE(prunedRead.ok());
  EXPECT_EQ(prunedRead.error().code, ErrorCode::NotAuthenticated);
}

// Leaderboard reads running at once share their session lookups: each still gets
// its own session's answer (its title's board, its ticket refused when pruned or
// unknown), and a change made through the other server shows in every read after it.
TEST_F(SharedStoreTest, ConcurrentReadsEachCheckTheirOwnTicket) {
  // The second title has its own board with a top score of 500 against 7, so an answer mixed up
  // between titles is visible from the score alone.
  constexpr const char* kOtherTitle = "B0B01";
  ASSERT_TRUE(first_->CreateTitle(kOtherTitle).ok());
  // One thread's request and the answer it must get. Either refused is set and best is unused, or
  // refused is empty and best tells which title's board to expect.
  struct Reader {
    std::string ticket;
    std::optional<std::string> title;  // as the request names it
    std::optional<ErrorCode> refused;  // none: answered with its title's board
    int best = 0;                      // its title's top score before the raise
  };
  std::vector<Reader> readers;
  for (int i = 0; i < 8; ++i) {
    // Readers 0, 2, 4 and 6 belong to kTitle with a top score of 7, and readers 1, 3, 5 and 7 to
    // the other title with 500. Neighbouring threads thus expect different boards.
    const bool other = i % 2 == 1;
    Outcome<LoginResult> login =
        first_->LoginWithCustomId({other ? kOtherTitle : kTitle, "reader-" + std::to_string(i), true, {}});
    ASSERT_TRUE(login.ok());
    ASSERT_TRUE(first_->UpdateStatistics(login.value().sessionTicket, {{{"VantorLB", other ? 500 : 7}}, {}, {}}).ok());
    readers.push_back({login.value().sessionTicket, std::nullopt, std::nullopt, other ? 500 : 7});
  }
  // A ticket pruned through the other server, one never issued, one naming the wrong title.
  LoginResult pruned = Login(*first_, "pruned");
  for (int i = 0; i < 20; ++i) Login(*first_, "pruned");
  readers.push_back({pruned.sessionTicket, std::nullopt, ErrorCode::NotAuthenticated, 0});
  readers.push_back({std::string(43, 'A'), std::nullopt, ErrorCode::NotAuthenticated, 0});
  // Reader 1 holds a valid ticket for the other title, so naming kTitle gives NotAuthorized rather
  // than NotAuthenticated. The temporary Reader copies the ticket before push_back can move the
  // vector's elements.
  readers.push_back({readers[1].ticket, std::string(kTitle), ErrorCode::NotAuthorized, 0});

  std::atomic<bool> raised{false};
  // The threads only count mismatches, and the main thread checks the sum once after joining them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < readers.size(); ++t) {
    // The index is captured by value because the loop changes it while threads are starting. The
    // readers are shared by reference, which works because the vector is no longer changed from
    // here on.
    threads.emplace_back([&, t] {
      const Reader& reader = readers[t];
      for (int i = 0; i < 40; ++i) {
        // Read the flag before the request: a raised board must show in the answer.
        const bool seesRaise = raised.load();
        // All reads go through second_, while the tickets and scores came from first_. Eleven
        // threads with 40 reads each compete for its three connections, so lookups overlap.
        Outcome<GetLeaderboardResult> board = second_->GetLeaderboard(reader.ticket, {"VantorLB", 0, 8, reader.title});
        if (reader.refused) {
          if (board.ok() || board.error().code != *reader.refused) ++wrong;
          continue;
        }
        if (!board.ok() || board.value().leaderboard.empty()) {
          ++wrong;
          continue;
        }
        const int top = board.value().leaderboard[0].statValue;
        // The other title's readers must see 500 throughout. A kTitle reader may see 900 at any
        // time, because the write can land before the flag is set, but 7 is right only if the flag
        // was still false: 7 with seesRaise true counts as wrong.
        if (reader.best == 500 ? top != 500 : !(top == 900 || (top == 7 && !seesRaise))) ++wrong;
      }
    });
  }
  // Half-way, a new best on the first title through the other server.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(first_->UpdateStatistics(readers[0].ticket, {{{"VantorLB", 900}}, {}, {}}).ok());
  // Set only after the update has returned, so a reader that sees true sent its request after the
  // write was acknowledged. Setting it earlier would count a correct 7 as an error.
  raised = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SharedStoreTest, ConcurrentWritesThroughBothServersAllCount) {
  // With Sum each submission of 1 adds to the stored value, so a lost update shows up as a missing
  // click in the total.
  ASSERT_TRUE(first_->SetStatisticAggregation(kTitle, "Clicks", Aggregation::Sum).ok());
  constexpr int kThreads = 6;
  constexpr int kSubmissions = 25;
  std::atomic<int> created{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Even threads use first_ and odd ones second_, three on each, so the races run within a
      // server as well as between the two.
      Service& service = t % 2 == 0 ? *first_ : *second_;
      // One new device logs in through both servers at once: one player is made.
      Outcome<LoginResult> shared = service.LoginWithCustomId({kTitle, "shared-device", true, {}});
      // Without a ticket the thread cannot submit anything, so it counts one failure and ends; the
      // total below would then be short too.
      if (!shared.ok()) {
        ++failures;
        return;
      }
      if (shared.value().newlyCreated) ++created;
      // Two registrations of one address: one wins, the other is told it is taken.
      Outcome<RegisterResult> registered = service.Register({kTitle, "race@example.com", "secret1", {}});
      // All six threads try the same address. Losing the race is fine only when it is reported as
      // EmailAddressNotAvailable; another error counts as a failure.
      if (!registered.ok() && registered.error().code != ErrorCode::EmailAddressNotAvailable) ++failures;
      for (int i = 0; i < kSubmissions; ++i) {
        if (!service.UpdateStatistics(shared.value().sessionTicket, {{{"Clicks", 1}}, {}, {}}).ok()) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(created.load(), 1);
  // A new player logs in just to get a ticket for reading. It never submits clicks, so the board
  // still has a single entry, the shared player with 6 * 25 = 150.
  std::vector<LeaderboardEntry> board = Board(*second_, Login(*second_, "reader").sessionTicket, "Clicks");
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].statValue, kThreads * kSubmissions) << "no read-modify-write lost another server's clicks";
  // The account must be complete whichever server won the registration, so the login may well go
  // through the one that lost.
  EXPECT_TRUE(first_->LoginWithEmail({kTitle, "race@example.com", "secret1"}).ok());
}

TEST_F(SharedStoreTest, RateLimitsCountEveryServersRequests) {
  ASSERT_NE(first_->sharedBuckets(), nullptr);
  // The refill of 0.001 is too slow to return a token while the test runs, so the burst of 5 alone
  // decides the outcome. Both limiters use the same prefix and therefore the same buckets.
  RateLimiter onFirst(RateLimit{0.001, 5}, first_->sharedBuckets(), "login ");
  RateLimiter onSecond(RateLimit{0.001, 5}, second_->sharedBuckets(), "login ");
  int allowed = 0;
  // The calls alternate, three on each limiter. Calls 0 to 4 use up the shared five tokens and
  // call 5 is refused; with separate buckets all six would pass.
  for (int i = 0; i < 6; ++i) allowed += (i % 2 == 0 ? onFirst : onSecond).Allow("10.0.0.7") ? 1 : 0;
  EXPECT_EQ(allowed, 5) << "the burst is shared, not five per server";
  EXPECT_FALSE(onFirst.HasToken("10.0.0.7"));
  EXPECT_GT(onSecond.SecondsUntilAllowed("10.0.0.7"), 0);
  EXPECT_TRUE(onSecond.Allow("10.0.0.8")) << "other addresses have their own bucket";
  RateLimiter otherScope(RateLimit{0.001, 5}, first_->sharedBuckets(), "request ");
  EXPECT_TRUE(otherScope.Allow("10.0.0.7")) << "each limit has its own buckets";
}

TEST_F(SharedStoreTest, ConnectionsCutByTheDatabaseAreReplaced) {
  LoginResult ann = Login(*first_, "ann");
  ASSERT_TRUE(first_->GetTitleData(ann.sessionTicket, {}).ok());
  {
    // What a restart of the database server does to the connections of every process.
    std::unique_ptr<SqlConnection> admin = OpenSqlConnection(address_);
    // Leaving out its own backend keeps this connection from ending itself in mid-statement, and
    // the database filter spares other tests on the same server. The connections of both services
    // are cut.
    admin->Execute(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
        "pg_backend_pid()");
  }
  // A request that meets a cut connection fails; the next use of that connection opens a new one.
  int failed = 0;
  // The requests run one after another, and a cut connection may show as an error result or as an
  // exception, so both are counted.
  for (int i = 0; i < 10; ++i) {
    try {
      if (!first_->GetTitleData(ann.sessionTicket, {}).ok()) ++failed;
    } catch (const DatabaseError&) {
      ++failed;
    }
  }
  EXPECT_LE(failed, 3) << "each of the three connections fails at most once";
  EXPECT_TRUE(first_->GetTitleData(ann.sessionTicket, {}).ok());
  EXPECT_TRUE(first_->UpdateStatistics(ann.sessionTicket, {{{"VantorLB", 5}}, {}, {}}).ok());
}

// Two vantor-server processes on one database.
class TwoServerProcessesTest : public SharedStoreTest {
 protected:
  void SetUp() override {
    SharedStoreTest::SetUp();
    // A skip in the base SetUp only returns from that function. Without this check the server
    // processes would be started with no database to use.
    if (IsSkipped()) return;
    const std::vector<std::string> args = {"--db", address_, "--rate", "0", "--login-rate", "0", "--log-level", "warn"};
    a_ = std::make_unique<testing::ServerProcess>(VANTOR_SERVER_PROGRAM, args, std::vector<int>{});
    b_ = std::make_unique<testing::ServerProcess>(VANTOR_SERVER_PROGRAM, args, std::vector<int>{});
  }

  // A request that gets no answer returns null, and a body that is not JSON returns a discarded
  // value instead of throwing. An empty ticket sends no Authorization header, as the login needs.
  static nlohmann::json Post(httplib::Client& client, const std::string& path, const nlohmann::json& body,
                             const std::string& ticket = {}, int* status = nullptr) {
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto answer = client.Post(path, headers, body.dump(), "application/json");
    // -1 cannot be an HTTP status, so a caller can tell a lost connection from a refusal.
    if (status != nullptr) *status = answer ? answer->status : -1;
    if (!answer) return nullptr;
    return nlohmann::json::parse(answer->body, nullptr, false);
  }

  std::unique_ptr<testing::ServerProcess> a_;
  std::unique_ptr<testing::ServerProcess> b_;
};

TEST_F(TwoServerProcessesTest, AScoreSentToOneIsReadAtOnceFromTheOther) {
  httplib::Client a("127.0.0.1", a_->port());
  httplib::Client b("127.0.0.1", b_->port());
  nlohmann::json login =
      Post(a, "/v1/login/custom-id", {{"titleId", kTitle}, {"customId", "ann"}, {"createAccount", true}});
  ASSERT_TRUE(login.contains("sessionTicket")) << login.dump();
  const std::string ticket = login["sessionTicket"];
  const nlohmann::json read = {{"statisticName", "VantorLB"}, {"startPosition", 0}, {"maxResultsCount", 8}};
  // Reading before any score exists gives the second process an empty board that it could keep in
  // memory; the first score then has to replace it.
  EXPECT_TRUE(Post(b, "/v1/leaderboard", read, ticket)["leaderboard"].empty());
  for (int score : {10, 20, 30}) {
    int status = 0;
    // The extra braces make the value of "statistics" an array with one object in it; with one
    // pair fewer it would be a plain object.
    Post(a, "/v1/statistics", {{"statistics", {{{"statisticName", "VantorLB"}, {"value", score}}}}}, ticket, &status);
    ASSERT_EQ(status, 200);
    nlohmann::json board = Post(b, "/v1/leaderboard", read, ticket);
    ASSERT_EQ(board["leaderboard"].size(), 1u) << board.dump();
    // The scores must replace one another: if they were added up, the second round would show 30
    // instead of 20.
    EXPECT_EQ(board["leaderboard"][0]["statValue"], score);
  }
}

TEST_F(TwoServerProcessesTest, KillingOneLosesNoAcknowledgedWrite) {
  ASSERT_TRUE(first_->SetStatisticAggregation(kTitle, "Clicks", Aggregation::Sum).ok());
  httplib::Client a("127.0.0.1", a_->port());
  // Keeps the writer from waiting long for an answer from the killed process, which would hold up
  // the join.
  a.set_read_timeout(2, 0);
  nlohmann::json login =
      Post(a, "/v1/login/custom-id", {{"titleId", kTitle}, {"customId", "ann"}, {"createAccount", true}});
  const std::string ticket = login["sessionTicket"];

  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const nlohmann::json click = {{"statistics", {{{"statisticName", "Clicks"}, {"value", 1}}}}};
    while (!stop) {
      int status = 0;
      Post(a, "/v1/statistics", click, ticket, &status);
      // The count goes up only after a 200 has arrived, so it never includes a click the server
      // did not confirm. The kill shows as -1 and ends the loop.
      if (status != 200) break;
      ++acknowledged;
    }
  });
  while (acknowledged < 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  a_->Kill();
  // Set after the kill on purpose: stopping the writer first could leave the server idle, and no
  // write would be under way when it dies.
  stop = true;
  writer.join();

  httplib::Client b("127.0.0.1", b_->port());
  const nlohmann::json read = {{"statisticName", "Clicks"}, {"startPosition", 0}, {"maxResultsCount", 8}};
  nlohmann::json board = Post(b, "/v1/leaderboard", read, ticket);
  ASSERT_EQ(board["leaderboard"].size(), 1u) << board.dump();
  const int stored = board["leaderboard"][0]["statValue"];
  // The single writer has at most one request open. With 57 acknowledged clicks the store may hold
  // 57, or 58 if the last one was committed but its answer was lost.
  EXPECT_GE(stored, acknowledged.load()) << "an answered click was lost";
  EXPECT_LE(stored, acknowledged.load() + 1) << "only the click in flight may have landed unanswered";
}

// On SQLite, concurrent writers share their commits' waits for the disk; none is answered
// before its write is in the file.
TEST(SqliteServerProcessTest, KillingItLosesNoAcknowledgedWriteOfConcurrentWriters) {
  testing::TempDir dir;
  const std::string db = (dir / "server.db").string();
  std::vector<std::string> tickets;
  {
    // The block destroys this service before the server process opens the same file, leaving only
    // the title, the players and their sessions behind.
    Service service(db);
    ASSERT_TRUE(service.CreateTitle(kTitle).ok());
    ASSERT_TRUE(service.SetStatisticAggregation(kTitle, "Clicks", Aggregation::Sum).ok());
    for (int i = 0; i < 4; ++i) {
      tickets.push_back(
          service.LoginWithCustomId({kTitle, "writer-" + std::to_string(i), true, {}}).value().sessionTicket);
    }
  }
  auto server = std::make_unique<testing::ServerProcess>(
      VANTOR_SERVER_PROGRAM, std::vector<std::string>{"--db", db, "--rate", "0", "--log-level", "warn"},
      std::vector<int>{});
  // Atomics cannot be moved, so the vector gets its full size here and never grows. Each writer
  // adds only to its own entry.
  std::vector<std::atomic<int>> acknowledged(tickets.size());
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (std::size_t w = 0; w < tickets.size(); ++w) {
    writers.emplace_back([&, w] {
      // Each writer has a client of its own and so its own connection; one shared client would
      // send the requests one at a time.
      httplib::Client client("127.0.0.1", server->port());
      client.set_read_timeout(2, 0);
      const std::string click = R"({"statistics":[{"statisticName":"Clicks","value":1}]})";
      httplib::Headers auth = {{"Authorization", "Bearer " + tickets[w]}};
      while (!stop) {
        auto answer = client.Post("/v1/statistics", auth, click, "application/json");
        if (!answer || answer->status != 200) break;
        ++acknowledged[w];
      }
    });
  }
  auto total = [&] {
    int sum = 0;
    for (const std::atomic<int>& count : acknowledged) sum += count.load();
    return sum;
  };
  while (total() < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server->Kill();
  stop = true;
  for (std::thread& writer : writers) writer.join();

  // Opened on the file the killed process left behind, so an acknowledged click counts only if it
  // can be recovered from disk.
  Service service(db);
  for (std::size_t w = 0; w < tickets.size(); ++w) {
    Outcome<GetLeaderboardResult> board = service.GetLeaderboard(tickets[0], {"Clicks", 0, 10, {}});
    ASSERT_TRUE(board.ok());
    // Logs in without creating an account, just to learn the writer's player id; a missing player
    // must fail here and not be made anew.
    Outcome<LoginResult> writer = service.LoginWithCustomId({kTitle, "writer-" + std::to_string(w), false, {}});
    ASSERT_TRUE(writer.ok());
    // Stays 0 when the writer is not on the board, which fails the check below if any of its
    // clicks was acknowledged.
    int stored = 0;
    for (const LeaderboardEntry& entry : board.value().leaderboard) {
      if (entry.playerId == writer.value().playerId) stored = entry.statValue;
    }
    EXPECT_GE(stored, acknowledged[w].load()) << "an answered click of writer " << w << " was lost";
    EXPECT_LE(stored, acknowledged[w].load() + 1) << "only the click in flight may have landed unanswered";
  }
}

}  // namespace
}  // namespace backend
