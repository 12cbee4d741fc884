#include "backend/service/service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <thread>

#include "backend/service/postgres_connection.h"
#include "backend/service/sql_connection.h"
#include "backend_test_support.h"
#include "tests/support/postgres_server.h"

namespace backend {
namespace {

constexpr const char* kTitle = "7A3F1";
constexpr const char* kOtherTitle = "0BEEF";

// A fresh store of each engine: an SQLite file, or a database of its own on the
// test process's PostgreSQL cluster.
class FreshStore {
 public:
  explicit FreshStore(SqlEngine engine) : engine_(engine) {}

  // The store's address; GTEST_SKIP()s when PostgreSQL tests are turned off.
  const std::string& address() {
    if (!address_.empty()) return address_;
    if (engine_ == SqlEngine::Sqlite) {
      address_ = (dir_ / "backend.db").string();
    } else {
      static int databases = 0;
      address_ = testing::SharedPostgres().CreateDatabase("service_" + std::to_string(getpid()) + "_" +
                                                          std::to_string(++databases));
    }
    return address_;
  }
  SqlEngine engine() const { return engine_; }
  const testing::TempDir& dir() const { return dir_; }

 private:
  SqlEngine engine_;
  testing::TempDir dir_;
  std::string address_;
};

std::string EngineName(const ::testing::TestParamInfo<SqlEngine>& info) {
  return info.param == SqlEngine::Sqlite ? "Sqlite" : "Postgres";
}

// Leaves PostgreSQL out only when asked to, and says so.
#define SKIP_UNLESS_STORE_AVAILABLE(engine)                                          \
  if ((engine) == SqlEngine::Postgres && testing::PostgresServer::SkipRequested()) { \
    GTEST_SKIP() << "PostgreSQL tests left out: VANTOR_SKIP_POSTGRES=1";             \
  }

class ServiceTest : public ::testing::TestWithParam<SqlEngine> {
 protected:
  void SetUp() override {
    SKIP_UNLESS_STORE_AVAILABLE(GetParam());
    service_ = std::make_unique<Service>(store_.address(), Options());
    EXPECT_TRUE(service_->CreateTitle(kTitle).ok());
    EXPECT_TRUE(service_->CreateTitle(kOtherTitle).ok());
  }

  ServiceOptions Options() {
    ServiceOptions options;
    options.clock = [this] { return now_.load(); };
    return options;
  }

  LoginResult Login(const std::string& customId, const std::string& titleId = kTitle) {
    Outcome<LoginResult> login = service_->LoginWithCustomId({titleId, customId, true, {true}});
    EXPECT_TRUE(login.ok()) << login.error().Report();
    return login.ok() ? login.value() : LoginResult{};
  }

  void Submit(const std::string& ticket, std::int32_t value, const std::string& statistic = "VantorLB") {
    Outcome<UpdateStatisticsResult> submitted =
        service_->UpdateStatistics(ticket, {{{statistic, value}}, std::nullopt, std::nullopt});
    ASSERT_TRUE(submitted.ok()) << submitted.error().Report();
  }

  std::vector<LeaderboardEntry> Board(const std::string& ticket, std::int32_t start, std::int32_t count,
                                      const std::string& statistic = "VantorLB") {
    Outcome<GetLeaderboardResult> board = service_->GetLeaderboard(ticket, {statistic, start, count, std::nullopt});
    EXPECT_TRUE(board.ok()) << board.error().Report();
    return board.ok() ? board.value().leaderboard : std::vector<LeaderboardEntry>{};
  }

  FreshStore store_{GetParam()};
  std::atomic<std::int64_t> now_{1'700'000'000};
  std::unique_ptr<Service> service_;
};

INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres), EngineName);

TEST_P(ServiceTest, CustomIdLoginCreatesThePlayerOnceAndThenFindsIt) {
  LoginResult first = Login("device-1");
  EXPECT_TRUE(first.newlyCreated);
  EXPECT_FALSE(first.playerId.empty());

  // The title id is not case-sensitive.
  Outcome<LoginResult> second = service_->LoginWithCustomId({"7a3f1", "device-1", true, {}});
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.value().newlyCreated);
  EXPECT_EQ(second.value().playerId, first.playerId);
  EXPECT_NE(second.value().sessionTicket, first.sessionTicket);
  EXPECT_FALSE(second.value().infoResultPayload.playerProfile) << "the profile was not asked for";

  // Both sessions stay usable: a player may play on two devices.
  EXPECT_TRUE(service_->GetTitleData(first.sessionTicket, {}).ok());
  EXPECT_TRUE(service_->GetTitleData(second.value().sessionTicket, {}).ok());

  // The same custom id in another title is another player.
  EXPECT_NE(Login("device-1", kOtherTitle).playerId, first.playerId);
}

TEST_P(ServiceTest, LoginsRefuseBadInput) {
  struct Case {
    const char* what;
    LoginWithCustomIdRequest request;
    ErrorCode expected;
  };
  const Case cases[] = {
      {"unknown id without createAccount", {kTitle, "nobody", false, {}}, ErrorCode::AccountNotFound},
      {"unknown title", {"12345", "device", true, {}}, ErrorCode::TitleNotFound},
      {"title id of four digits", {"7A3F", "device", true, {}}, ErrorCode::InvalidParams},
      {"title id with a non-hex digit", {"7A3FG", "device", true, {}}, ErrorCode::InvalidParams},
      {"empty custom id", {kTitle, "", true, {}}, ErrorCode::InvalidParams},
      {"custom id with a line break", {kTitle, "dev\nice", true, {}}, ErrorCode::InvalidParams},
      {"custom id of 101 characters", {kTitle, std::string(101, 'x'), true, {}}, ErrorCode::InvalidParams},
  };
  for (const Case& c : cases) {
    Outcome<LoginResult> login = service_->LoginWithCustomId(c.request);
    ASSERT_FALSE(login.ok()) << c.what;
    EXPECT_EQ(login.error().code, c.expected) << c.what << ": " << login.error().Report();
  }
}

TEST_P(ServiceTest, RegistrationChecksAddressPasswordAndUserName) {
  struct Case {
    const char* what;
    RegisterRequest request;
    std::optional<ErrorCode> expected;
  };
  const std::string e5 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // five characters in ten bytes
  const Case cases[] = {
      {"no @", {kTitle, "player.example.com", "secret1", {}}, ErrorCode::InvalidParams},
      {"two @", {kTitle, "a@b@example.com", "secret1", {}}, ErrorCode::InvalidParams},
      {"no dot in the domain", {kTitle, "a@localhost", "secret1", {}}, ErrorCode::InvalidParams},
      {"a space", {kTitle, "a b@example.com", "secret1", {}}, ErrorCode::InvalidParams},
      {"empty local part", {kTitle, "@example.com", "secret1", {}}, ErrorCode::InvalidParams},
      {"password of 5", {kTitle, "p1@example.com", "12345", {}}, ErrorCode::InvalidParams},
      {"password of 5 wide characters", {kTitle, "p2@example.com", e5, {}}, ErrorCode::InvalidParams},
      {"password of 101", {kTitle, "p3@example.com", std::string(101, 'x'), {}}, ErrorCode::InvalidParams},
      {"user name of 2", {kTitle, "p4@example.com", "secret1", "ab"}, ErrorCode::InvalidParams},
      {"user name with a space", {kTitle, "p5@example.com", "secret1", "a b c"}, ErrorCode::InvalidParams},
      {"unknown title", {"ABCDE", "p6@example.com", "secret1", {}}, ErrorCode::TitleNotFound},
      {"password of exactly 6", {kTitle, "ok1@example.com", "123456", {}}, std::nullopt},
      {"6 wide characters", {kTitle, "ok2@example.com", e5 + "\xC3\xA9", {}}, std::nullopt},
      {"empty user name counts as none", {kTitle, "ok3@example.com", "secret1", ""}, std::nullopt},
      {"a second empty user name", {kTitle, "ok4@example.com", "secret1", ""}, std::nullopt},
      {"plus and sub-domain", {kTitle, "first.last+tag@mail.example.co.uk", "secret1", "first_last"}, std::nullopt},
  };
  for (const Case& c : cases) {
    Outcome<RegisterResult> registered = service_->Register(c.request);
    if (c.expected) {
      ASSERT_FALSE(registered.ok()) << c.what;
      EXPECT_EQ(registered.error().code, *c.expected) << c.what << ": " << registered.error().Report();
    } else {
      EXPECT_TRUE(registered.ok()) << c.what << ": " << registered.error().Report();
    }
  }
}

TEST_P(ServiceTest, EmailAccountsLogInWithTheirPasswordOnly) {
  Outcome<RegisterResult> registered = service_->Register({kTitle, "Ann@Example.com", "correct horse", "ann"});
  ASSERT_TRUE(registered.ok()) << registered.error().Report();

  Outcome<LoginResult> login = service_->LoginWithEmail({kTitle, "ann@example.COM", "correct horse"});
  ASSERT_TRUE(login.ok()) << login.error().Report();
  EXPECT_EQ(login.value().playerId, registered.value().playerId);
  EXPECT_TRUE(service_->GetTitleData(registered.value().sessionTicket, {}).ok());

  struct Case {
    const char* what;
    std::optional<LoginWithEmailRequest> login;
    std::optional<RegisterRequest> registration;
    ErrorCode expected;
  };
  const Case cases[] = {
      {"wrong password",
       LoginWithEmailRequest{kTitle, "ann@example.com", "correct horsE"},
       {},
       ErrorCode::InvalidPassword},
      {"empty password", LoginWithEmailRequest{kTitle, "ann@example.com", ""}, {}, ErrorCode::InvalidPassword},
      {"unknown address",
       LoginWithEmailRequest{kTitle, "bob@example.com", "correct horse"},
       {},
       ErrorCode::InvalidPassword},
      {"account of another title",
       LoginWithEmailRequest{kOtherTitle, "ann@example.com", "correct horse"},
       {},
       ErrorCode::InvalidPassword},
      {"address taken, other case",
       {},
       RegisterRequest{kTitle, "ANN@example.com", "another1", {}},
       ErrorCode::EmailAddressNotAvailable},
      {"user name taken, other case",
       {},
       RegisterRequest{kTitle, "ann2@example.com", "another1", "ANN"},
       ErrorCode::UsernameNotAvailable},
  };
  for (const Case& c : cases) {
    BackendError error;
    if (c.login) {
      Outcome<LoginResult> outcome = service_->LoginWithEmail(*c.login);
      ASSERT_FALSE(outcome.ok()) << c.what;
      error = outcome.error();
    } else {
      Outcome<RegisterResult> outcome = service_->Register(*c.registration);
      ASSERT_FALSE(outcome.ok()) << c.what;
      error = outcome.error();
    }
    EXPECT_EQ(error.code, c.expected) << c.what << ": " << error.Report();
  }
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(ServiceTest, StoresNeitherPasswordsNorTicketsInTheClear) {
  const std::string password = "unmistakable-password";
  Outcome<RegisterResult> registered = service_->Register({kTitle, "eve@example.com", password, {}});
  ASSERT_TRUE(registered.ok());
  const std::string ticket = registered.value().sessionTicket;

  std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
  std::unique_ptr<SqlStatement> query = db->Prepare("SELECT password_hash FROM email_accounts");
  ASSERT_TRUE(query->Step());
  std::string hash = query->Text(0);
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;

  // Neither secret appears anywhere in the store's files.
  std::string bytes;
  std::filesystem::path files;
  if (GetParam() == SqlEngine::Sqlite) {
    files = store_.dir() / "";
  } else {
    db->Execute("CHECKPOINT");  // the tables' own files as well as the write-ahead log
    std::unique_ptr<SqlStatement> oid = db->Prepare("SELECT oid FROM pg_database WHERE datname = current_database()");
    ASSERT_TRUE(oid->Step());
    files = testing::SharedPostgres().dataDirectory() / "base" / oid->Text(0);
    for (const auto& entry :
         std::filesystem::directory_iterator(testing::SharedPostgres().dataDirectory() / "pg_wal")) {
      if (entry.is_regular_file()) bytes += ReadBytes(entry.path());
    }
  }
  query.reset();
  db.reset();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(files)) {
    if (entry.is_regular_file()) bytes += ReadBytes(entry.path());
  }
  ASSERT_NE(bytes.find("eve@example.com"), std::string::npos) << "the files read are the store's";
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(bytes.find(ticket), std::string::npos);
}

TEST_P(ServiceTest, RefusesTicketsThatAreNotLiveSessions) {
  std::string ticket = Login("device-1").sessionTicket;
  std::string altered = ticket;
  altered[5] = altered[5] == 'A' ? 'B' : 'A';
  const std::string refused[] = {"", "garbage", std::string(43, 'A'), altered, ticket + "A", ticket.substr(1)};
  for (const std::string& bad : refused) {
    Outcome<GetTitleDataResult> data = service_->GetTitleData(bad, {});
    ASSERT_FALSE(data.ok()) << bad;
    EXPECT_EQ(data.error().code, ErrorCode::NotAuthenticated) << bad;
  }

  EXPECT_TRUE(service_->GetTitleData(ticket, {}).ok());
  now_ += 24 * 3600 - 1;
  EXPECT_TRUE(service_->GetTitleData(ticket, {}).ok()) << "a ticket lives a day";
  now_ += 1;
  Outcome<GetTitleDataResult> expired = service_->GetTitleData(ticket, {});
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().code, ErrorCode::NotAuthenticated);
}

TEST_P(ServiceTest, APlayerKeepsOnlyTheNewestTwentySessions) {
  // All within one second of the clock: the order of logins still decides.
  std::vector<std::string> tickets;
  for (int i = 0; i < 25; ++i) tickets.push_back(Login("device-1").sessionTicket);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(service_->GetTitleData(tickets[static_cast<std::size_t>(i)], {}).ok(), i >= 5) << "login " << i;
  }
  EXPECT_TRUE(service_->GetTitleData(Login("device-2").sessionTicket, {}).ok()) << "other players keep theirs";
  EXPECT_TRUE(service_->GetTitleData(tickets.back(), {}).ok());
}

TEST_P(ServiceTest, RequestsNamingAnotherTitleOrPlayerAreRefused) {
  LoginResult ann = Login("ann");
  LoginResult bob = Login("bob");
  Submit(bob.sessionTicket, 10);

  Outcome<UpdateStatisticsResult> forBob =
      service_->UpdateStatistics(ann.sessionTicket, {{{"VantorLB", 999}}, std::nullopt, bob.playerId});
  ASSERT_FALSE(forBob.ok());
  EXPECT_EQ(forBob.error().code, ErrorCode::NotAuthorized);
  Outcome<UpdateDisplayNameResult> nameForBob =
      service_->UpdateDisplayName(ann.sessionTicket, {"Mallory", std::nullopt, bob.playerId});
  ASSERT_FALSE(nameForBob.ok());
  EXPECT_EQ(nameForBob.error().code, ErrorCode::NotAuthorized);
  Outcome<GetLeaderboardResult> otherTitle =
      service_->GetLeaderboard(ann.sessionTicket, {"VantorLB", 0, 8, std::string(kOtherTitle)});
  ASSERT_FALSE(otherTitle.ok());
  EXPECT_EQ(otherTitle.error().code, ErrorCode::NotAuthorized);

  std::vector<LeaderboardEntry> board = Board(bob.sessionTicket, 0, 8);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].statValue, 10) << "bob's value is untouched";
  EXPECT_FALSE(board[0].displayName);

  // Naming one's own title and player is fine.
  EXPECT_TRUE(
      service_->UpdateStatistics(ann.sessionTicket, {{{"VantorLB", 5}}, std::string("7a3f1"), ann.playerId}).ok());
}

TEST_P(ServiceTest, DisplayNameIsAbsentUntilSetAndEmptyCountsAsSet) {
  LoginResult first = Login("device-1");
  ASSERT_TRUE(first.infoResultPayload.playerProfile);
  EXPECT_EQ(first.infoResultPayload.playerProfile->playerId, first.playerId);
  EXPECT_FALSE(first.infoResultPayload.playerProfile->displayName);
  Submit(first.sessionTicket, 1);
  EXPECT_FALSE(Board(first.sessionTicket, 0, 8).at(0).displayName);

  const std::string wide25 = [] {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "\xC3\xBC";
    return text;
  }();
  struct Case {
    std::string name;
    bool accepted;
  };
  const Case cases[] = {{"", true},
                        {"Ann", true},
                        {wide25, true},
                        {std::string(26, 'a'), false},
                        {"line\nbreak", false},
                        {"\xFF\xFE", false},
                        {"Ann\xC2\x85", false},                  // U+0085, a C1 control
                        {"\xE2\x80\xAEnnA", false},              // U+202E right-to-left override
                        {"A\xE2\x81\xA6nn\xE2\x81\xA9", false},  // U+2066 and U+2069, an isolate
                        {"A\xE2\x80\x8Bnn", false},              // U+200B zero-width space
                        {"\xEF\xBB\xBF"
                         "Ann",
                         false},                               // U+FEFF
                        {"J\xC3\xBCrgen \xE6\x9D\x8E", true},  // letters of any script still pass
                        {"x');DROP TABLE players;--", true}};
  std::optional<std::string> expected;
  for (const Case& c : cases) {
    Outcome<UpdateDisplayNameResult> update = service_->UpdateDisplayName(first.sessionTicket, {c.name, {}, {}});
    EXPECT_EQ(update.ok(), c.accepted) << c.name;
    if (c.accepted) expected = c.name;
    LoginResult again = Login("device-1");
    ASSERT_TRUE(again.infoResultPayload.playerProfile);
    EXPECT_EQ(again.infoResultPayload.playerProfile->displayName, expected) << c.name;
    EXPECT_EQ(Board(again.sessionTicket, 0, 8).at(0).displayName, expected) << c.name;
  }
}

TEST_P(ServiceTest, LeaderboardPagesRankBestFirstWithZeroBasedPositions) {
  std::vector<LoginResult> players;
  const std::int32_t scores[] = {300, -5, 1200, 0, 77, 5000, 640, 2, 999, 41};
  for (std::size_t i = 0; i < std::size(scores); ++i) {
    players.push_back(Login("player-" + std::to_string(i)));
    Submit(players.back().sessionTicket, scores[i]);
  }
  const std::string& ticket = players[0].sessionTicket;

  std::vector<LeaderboardEntry> top = Board(ticket, 0, 8);
  const std::int32_t expectedTop[] = {5000, 1200, 999, 640, 300, 77, 41, 2};
  ASSERT_EQ(top.size(), 8u);
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].position, static_cast<std::int32_t>(i));
    EXPECT_EQ(top[i].statValue, expectedTop[i]);
  }
  EXPECT_EQ(top[0].playerId, players[5].playerId);

  std::vector<LeaderboardEntry> rest = Board(ticket, 8, 8);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].position, 8);
  EXPECT_EQ(rest[0].statValue, 0);
  EXPECT_EQ(rest[1].position, 9);
  EXPECT_EQ(rest[1].statValue, -5);

  EXPECT_TRUE(Board(ticket, 10, 8).empty());
  EXPECT_TRUE(Board(ticket, 0, 8, "NeverSubmitted").empty());
  EXPECT_TRUE(Board(Login("other", kOtherTitle).sessionTicket, 0, 8).empty()) << "titles do not share boards";
}

TEST_P(ServiceTest, EqualValuesRankByWhoReachedThemFirst) {
  LoginResult ann = Login("ann");
  LoginResult bob = Login("bob");
  LoginResult cid = Login("cid");
  Submit(bob.sessionTicket, 100);
  Submit(ann.sessionTicket, 100);
  Submit(cid.sessionTicket, 100);
  // Bob sends the same value again, and a lower one: he keeps his place.
  Submit(bob.sessionTicket, 100);
  Submit(bob.sessionTicket, 50);

  std::vector<LeaderboardEntry> board = Board(ann.sessionTicket, 0, 8);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].playerId, bob.playerId);
  EXPECT_EQ(board[1].playerId, ann.playerId);
  EXPECT_EQ(board[2].playerId, cid.playerId);

  // Under "last", falling away and coming back counts as reaching the value anew.
  ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, "VantorLB", Aggregation::Last).ok());
  Submit(bob.sessionTicket, 90);
  Submit(bob.sessionTicket, 100);
  board = Board(ann.sessionTicket, 0, 8);
  EXPECT_EQ(board[0].playerId, ann.playerId);
  EXPECT_EQ(board[1].playerId, cid.playerId);
  EXPECT_EQ(board[2].playerId, bob.playerId);
}

TEST_P(ServiceTest, AggregationCombinesSubmissions) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::optional<Aggregation> aggregation;  // none: the default
    std::vector<std::int32_t> submissions;
    std::int32_t expected;
  };
  const Case cases[] = {
      {std::nullopt, {5, 2, 9, 4}, 9},          {Aggregation::Maximum, {5, 2, 9, 4}, 9},
      {Aggregation::Last, {5, 2, 9, 4}, 4},     {Aggregation::Minimum, {5, 2, 9, 4}, 2},
      {Aggregation::Sum, {5, 2, 9, 4}, 20},     {Aggregation::Sum, {kMax - 1, 5}, kMax},
      {Aggregation::Sum, {kMin + 1, -5}, kMin}, {Aggregation::Maximum, {-7}, -7},
  };
  int round = 0;
  for (const Case& c : cases) {
    std::string statistic = "Stat" + std::to_string(round);
    if (c.aggregation) {
      ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, statistic, *c.aggregation).ok());
    }
    LoginResult player = Login("player-" + std::to_string(round++));
    for (std::int32_t value : c.submissions) Submit(player.sessionTicket, value, statistic);
    std::vector<LeaderboardEntry> board = Board(player.sessionTicket, 0, 1, statistic);
    ASSERT_EQ(board.size(), 1u) << statistic;
    EXPECT_EQ(board[0].statValue, c.expected) << statistic;
  }
  // Each title keeps its own setting.
  LoginResult other = Login("other", kOtherTitle);
  Submit(other.sessionTicket, 5, "Stat4");
  Submit(other.sessionTicket, 2, "Stat4");
  EXPECT_EQ(Board(other.sessionTicket, 0, 1, "Stat4").at(0).statValue, 5) << "the other title keeps the maximum";
}

TEST_P(ServiceTest, LeaderboardRequestsAreBoundedAndChecked) {
  for (int i = 0; i < 120; ++i) Submit(Login(std::string("p").append(std::to_string(i))).sessionTicket, i);
  std::string ticket = Login("p0").sessionTicket;
  EXPECT_EQ(Board(ticket, 0, 500).size(), 100u);
  EXPECT_EQ(Board(ticket, 100, 100).size(), 20u);

  struct Case {
    GetLeaderboardRequest request;
    ErrorCode expected;
  };
  const Case cases[] = {{{"VantorLB", -1, 8, {}}, ErrorCode::InvalidParams},
                        {{"VantorLB", 0, 0, {}}, ErrorCode::InvalidParams},
                        {{"", 0, 8, {}}, ErrorCode::InvalidParams},
                        {{"Vantor LB", 0, 8, {}}, ErrorCode::InvalidParams}};
  for (const Case& c : cases) {
    Outcome<GetLeaderboardResult> board = service_->GetLeaderboard(ticket, c.request);
    ASSERT_FALSE(board.ok()) << c.request.statisticName << " " << c.request.startPosition;
    EXPECT_EQ(board.error().code, c.expected);
  }
}

TEST_P(ServiceTest, StatisticUpdatesApplyAllOrNone) {
  LoginResult player = Login("device-1");
  Outcome<UpdateStatisticsResult> update =
      service_->UpdateStatistics(player.sessionTicket, {{{"VantorLB", 10}, {"bad name", 3}}, {}, {}});
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().code, ErrorCode::InvalidParams);
  EXPECT_TRUE(Board(player.sessionTicket, 0, 8).empty());

  EXPECT_FALSE(service_->UpdateStatistics(player.sessionTicket, {{}, {}, {}}).ok()) << "an empty list";
  ASSERT_TRUE(service_->UpdateStatistics(player.sessionTicket, {{{"VantorLB", 10}, {"Coins", 3}}, {}, {}}).ok());
  EXPECT_EQ(Board(player.sessionTicket, 0, 8).size(), 1u);
  EXPECT_EQ(Board(player.sessionTicket, 0, 8, "Coins").at(0).statValue, 3);
}

TEST_P(ServiceTest, TitleDataAnswersAllOrTheAskedKeys) {
  ASSERT_TRUE(service_->SetTitleData(kTitle, "Message", "Welcome back").ok());
  ASSERT_TRUE(service_->SetTitleData(kTitle, "Motd", "old").ok());
  ASSERT_TRUE(service_->SetTitleData(kTitle, "Motd", "new").ok());
  ASSERT_TRUE(service_->SetTitleData(kOtherTitle, "Secret", "other title").ok());
  EXPECT_EQ(service_->SetTitleData("FFFFF", "Message", "x").error().code, ErrorCode::TitleNotFound);
  EXPECT_EQ(service_->SetTitleData(kTitle, "", "x").error().code, ErrorCode::InvalidParams);

  std::string ticket = Login("device-1").sessionTicket;
  Outcome<GetTitleDataResult> all = service_->GetTitleData(ticket, {});
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.value().data, (std::map<std::string, std::string>{{"Message", "Welcome back"}, {"Motd", "new"}}));

  Outcome<GetTitleDataResult> some =
      service_->GetTitleData(ticket, {std::vector<std::string>{"Message", "Missing", "Secret"}, {}});
  ASSERT_TRUE(some.ok());
  EXPECT_EQ(some.value().data, (std::map<std::string, std::string>{{"Message", "Welcome back"}}));
}

class ServiceStoreTest : public ::testing::TestWithParam<SqlEngine> {
 protected:
  void SetUp() override { SKIP_UNLESS_STORE_AVAILABLE(GetParam()); }
  FreshStore store_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Stores, ServiceStoreTest, ::testing::Values(SqlEngine::Sqlite, SqlEngine::Postgres),
                         EngineName);

TEST_P(ServiceStoreTest, KeepsEverythingAcrossRestarts) {
  std::string playerId;
  {
    Service service(store_.address());
    ASSERT_TRUE(service.CreateTitle(kTitle).ok());
    ASSERT_TRUE(service.SetStatisticAggregation(kTitle, "VantorLB", Aggregation::Sum).ok());
    Outcome<LoginResult> login = service.LoginWithCustomId({kTitle, "device-1", true, {}});
    ASSERT_TRUE(login.ok());
    playerId = login.value().playerId;
    ASSERT_TRUE(service.UpdateDisplayName(login.value().sessionTicket, {"Ann", {}, {}}).ok());
    ASSERT_TRUE(service.UpdateStatistics(login.value().sessionTicket, {{{"VantorLB", 40}}, {}, {}}).ok());
  }
  Service service(store_.address());
  EXPECT_FALSE(service.CreateTitle(kTitle).value()) << "the title is still there";
  Outcome<LoginResult> login = service.LoginWithCustomId({kTitle, "device-1", true, {true}});
  ASSERT_TRUE(login.ok());
  EXPECT_FALSE(login.value().newlyCreated);
  EXPECT_EQ(login.value().playerId, playerId);
  EXPECT_EQ(login.value().infoResultPayload.playerProfile->displayName, "Ann");
  ASSERT_TRUE(service.UpdateStatistics(login.value().sessionTicket, {{{"VantorLB", 2}}, {}, {}}).ok());
  Outcome<GetLeaderboardResult> board = service.GetLeaderboard(login.value().sessionTicket, {"VantorLB", 0, 8, {}});
  ASSERT_TRUE(board.ok());
  EXPECT_EQ(board.value().leaderboard.at(0).statValue, 42) << "the aggregation setting survived too";
}

TEST_P(ServiceTest, ServesManyThreadsAtOnceWithoutLosingWrites) {
  ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, "Clicks", Aggregation::Sum).ok());
  constexpr int kThreads = 8;
  constexpr int kSubmissions = 40;
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Every thread logs in the same new device at once: one of them makes it.
      Outcome<LoginResult> shared = service_->LoginWithCustomId({kTitle, "shared-device", true, {}});
      if (shared.ok() && shared.value().newlyCreated) ++created;
      Outcome<LoginResult> own = service_->LoginWithCustomId({kTitle, "device-" + std::to_string(t), true, {}});
      for (int i = 0; i < kSubmissions && own.ok() && shared.ok(); ++i) {
        service_->UpdateStatistics(own.value().sessionTicket, {{{"Clicks", 1}}, {}, {}});
        service_->UpdateStatistics(shared.value().sessionTicket, {{{"Clicks", 1}}, {}, {}});
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(created.load(), 1);

  std::vector<LeaderboardEntry> board = Board(Login("reader").sessionTicket, 0, 100, "Clicks");
  ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads + 1));
  EXPECT_EQ(board[0].statValue, kThreads * kSubmissions) << "the shared player got every thread's clicks";
  for (std::size_t i = 1; i < board.size(); ++i) EXPECT_EQ(board[i].statValue, kSubmissions);
}

TEST_P(ServiceTest, ConcurrentSubmissionsAreEachCheckedAndAnsweredOnTheirOwn) {
  ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, "Clicks", Aggregation::Sum).ok());
  ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, "Coins", Aggregation::Sum).ok());
  const LoginResult players[] = {Login("device-a"), Login("device-b")};
  const LoginResult stranger = Login("stranger", kOtherTitle);
  struct Case {
    const char* what;
    std::string ticket;
    UpdateStatisticsRequest request;
    std::optional<ErrorCode> refused;
  };
  const std::string unknownTicket(43, 'A');
  const std::vector<Case> cases = {
      {"a player's own clicks", players[0].sessionTicket, {{{"Clicks", 1}}, std::nullopt, std::nullopt}, {}},
      {"two statistics at once",
       players[1].sessionTicket,
       {{{"Clicks", 1}, {"Coins", 2}}, std::nullopt, std::nullopt},
       {}},
      {"the same statistic twice",
       players[1].sessionTicket,
       {{{"Coins", 1}, {"Coins", 1}}, std::nullopt, std::nullopt},
       {}},
      {"an unknown ticket", unknownTicket, {{{"Clicks", 1}}, std::nullopt, std::nullopt}, ErrorCode::NotAuthenticated},
      {"a bad name",
       players[0].sessionTicket,
       {{{"Clicks", 1}, {"bad name", 1}}, std::nullopt, std::nullopt},
       ErrorCode::InvalidParams},
      {"another player's id",
       players[0].sessionTicket,
       {{{"Clicks", 1}}, std::nullopt, players[1].playerId},
       ErrorCode::NotAuthorized},
      {"another title",
       stranger.sessionTicket,
       {{{"Clicks", 1}}, std::string(kTitle), std::nullopt},
       ErrorCode::NotAuthorized}};
  constexpr int kRounds = 30;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&, c] {
      for (int round = 0; round < kRounds; ++round) {
        Outcome<UpdateStatisticsResult> result = service_->UpdateStatistics(c.ticket, c.request);
        const std::optional<ErrorCode> got = result.ok() ? std::nullopt : std::optional<ErrorCode>(result.error().code);
        if (got != c.refused) {
          ADD_FAILURE() << c.what << ": " << (result.ok() ? "accepted" : result.error().Report());
          ++wrong;
          return;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(wrong.load(), 0);

  // Only the accepted ones counted: refused requests wrote nothing, not even their valid parts.
  std::map<std::string, std::int32_t> clicks;
  for (const LeaderboardEntry& entry : Board(players[0].sessionTicket, 0, 10, "Clicks")) {
    clicks[entry.playerId] = entry.statValue;
  }
  EXPECT_EQ(clicks,
            (std::map<std::string, std::int32_t>{{players[0].playerId, kRounds}, {players[1].playerId, kRounds}}));
  const std::vector<LeaderboardEntry> coins = Board(players[0].sessionTicket, 0, 10, "Coins");
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].statValue, 4 * kRounds) << "both uses of one statistic in a request count, as do the others";
  EXPECT_TRUE(Board(stranger.sessionTicket, 0, 10, "Clicks").empty());
}

TEST_P(ServiceTest, ASubmissionTheStoreRefusesFailsAloneAmongConcurrentOnes) {
  // A rule added behind the server's back: the store refuses the value 13.
  {
    std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
    if (GetParam() == SqlEngine::Sqlite) {
      db->Execute(
          "CREATE TRIGGER no_thirteen BEFORE INSERT ON statistics WHEN NEW.value = 13 BEGIN "
          "SELECT RAISE(ABORT, 'no thirteen'); END");
    } else {
      db->Execute(
          "CREATE FUNCTION no_thirteen() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "IF NEW.value = 13 THEN RAISE EXCEPTION 'no thirteen'; END IF; RETURN NEW; END $$; "
          "CREATE TRIGGER no_thirteen BEFORE INSERT ON statistics FOR EACH ROW EXECUTE FUNCTION no_thirteen()");
    }
  }
  constexpr int kThreads = 6;
  std::vector<LoginResult> players;
  for (int t = 0; t < kThreads; ++t) players.push_back(Login("device-" + std::to_string(t)));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Player 0 only ever sends the refused value (a few times: SQLite reports the
      // refusal as a constraint, which is tried again for a while); the others mean to reach 100.
      const std::int32_t value = t == 0 ? 13 : 100;
      for (int round = 0; round < (t == 0 ? 3 : 20); ++round) {
        bool failed = false;
        try {
          failed = !service_
                        ->UpdateStatistics(players[static_cast<std::size_t>(t)].sessionTicket,
                                           {{{"VantorLB", value - (t == 0 ? 0 : round % 2)}}, {}, {}})
                        .ok();
        } catch (const DatabaseError&) {
          failed = true;
        }
        if (failed != (t == 0)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0) << "only the refused value fails";
  const std::vector<LeaderboardEntry> board = Board(players[1].sessionTicket, 0, 10);
  ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads - 1));
  for (const LeaderboardEntry& entry : board) EXPECT_EQ(entry.statValue, 100);
}

// Reads the whole board `statistic` page by page and checks every player's own
// rank against it: the same entry at the same position, or none without a score.
void ExpectRanksMatchTheBoard(Service& service, const std::vector<LoginResult>& players, const std::string& statistic) {
  std::map<std::string, LeaderboardEntry> board;
  for (std::int32_t start = 0;; start += 100) {
    Outcome<GetLeaderboardResult> page =
        service.GetLeaderboard(players.at(0).sessionTicket, {statistic, start, 100, {}});
    ASSERT_TRUE(page.ok()) << page.error().Report();
    for (const LeaderboardEntry& entry : page.value().leaderboard) board[entry.playerId] = entry;
    if (page.value().leaderboard.size() < 100) break;
  }
  for (const LoginResult& player : players) {
    Outcome<std::optional<LeaderboardEntry>> rank = service.GetPlayerRank(player.sessionTicket, statistic);
    ASSERT_TRUE(rank.ok()) << rank.error().Report();
    auto listed = board.find(player.playerId);
    if (listed == board.end()) {
      EXPECT_FALSE(rank.value()) << statistic << ": a player without a score has no rank";
      continue;
    }
    ASSERT_TRUE(rank.value()) << statistic << ": a player on the board has no rank";
    EXPECT_EQ(rank.value()->position, listed->second.position) << statistic << " value " << listed->second.statValue;
    EXPECT_EQ(rank.value()->statValue, listed->second.statValue) << statistic;
    EXPECT_EQ(rank.value()->playerId, player.playerId);
    EXPECT_EQ(rank.value()->displayName, listed->second.displayName) << statistic;
  }
}

TEST_P(ServiceTest, APlayersOwnRankIsTheirPlaceOnTheBoard) {
  // Folds every third change, so that ranks are read with the log folded, half
  // folded and not at all.
  ServiceOptions options = Options();
  options.rankFoldInterval = 3;
  service_ = std::make_unique<Service>(store_.address(), options);
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Submission {
    std::size_t player;
    std::int32_t value;
  };
  struct Case {
    const char* statistic;
    std::optional<Aggregation> aggregation;
    std::vector<Submission> submissions;
  };
  const Case cases[] = {
      // Values on both sides of every bucket edge, the extremes, zero and below.
      {"Edges",
       std::nullopt,
       {{0, 255},
        {1, 256},
        {2, 65535},
        {3, 65536},
        {4, -1},
        {5, 0},
        {6, -256},
        {7, -257},
        {8, kMax},
        {9, kMin},
        {10, 16777216},
        {11, 16777215},
        {12, -16777217},
        {13, -16777216},
        {14, 1}}},
      // Equal values rank by who reached them first; sending the same again keeps the place.
      {"Ties",
       std::nullopt,
       {{0, 100}, {1, 100}, {2, 0}, {3, 100}, {4, 0}, {5, -3}, {6, -3}, {0, 100}, {2, 0}, {7, 100}}},
      // Scores that fall and rise, and one that rises to meet another.
      {"Falls",
       Aggregation::Last,
       {{0, 500}, {1, 400}, {2, 600}, {0, 300}, {1, 700}, {2, 600}, {0, 700}, {3, -5}, {3, 65536}, {1, -70000}}},
      {"Sums", Aggregation::Sum, {{0, kMax - 1}, {0, 5}, {1, -10}, {1, -20}, {2, kMin + 1}, {2, -5}, {3, 0}, {3, 0}}},
      {"Lows", Aggregation::Minimum, {{0, 10}, {0, -10}, {1, 5}, {1, 50}, {2, -10}, {3, 256}, {3, 255}}},
  };
  std::vector<LoginResult> players;
  for (int i = 0; i < 16; ++i) players.push_back(Login("ranked-" + std::to_string(i)));
  ASSERT_TRUE(service_->UpdateDisplayName(players[3].sessionTicket, {"Cid", {}, {}}).ok());
  for (const Case& c : cases) {
    if (c.aggregation) {
      ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, c.statistic, *c.aggregation).ok());
    }
    ExpectRanksMatchTheBoard(*service_, players, c.statistic);
    for (const Submission& submission : c.submissions) {
      Submit(players.at(submission.player).sessionTicket, submission.value, c.statistic);
      ExpectRanksMatchTheBoard(*service_, players, c.statistic);
    }
  }
  // The edges' board in the order its values give, as a plain check of the positions.
  const std::size_t edgesOrder[] = {8, 10, 11, 3, 2, 1, 0, 14, 5, 4, 6, 7, 13, 12, 9};
  for (std::size_t i = 0; i < std::size(edgesOrder); ++i) {
    Outcome<std::optional<LeaderboardEntry>> rank =
        service_->GetPlayerRank(players[edgesOrder[i]].sessionTicket, "Edges");
    ASSERT_TRUE(rank.ok() && rank.value());
    EXPECT_EQ(rank.value()->position, static_cast<std::int32_t>(i));
  }
  // Each title ranks its own players; bad names are refused.
  LoginResult other = Login("other", kOtherTitle);
  Submit(other.sessionTicket, 1, "Edges");
  EXPECT_EQ(service_->GetPlayerRank(other.sessionTicket, "Edges").value()->position, 0);
  EXPECT_EQ(service_->GetPlayerRank(other.sessionTicket, "no spaces").error().code, ErrorCode::InvalidParams);
  EXPECT_EQ(service_->GetPlayerRank("not a ticket", "Edges").error().code, ErrorCode::NotAuthenticated);
}

TEST_P(ServiceTest, RanksStayExactUnderConcurrentWriters) {
  // PostgreSQL: two services on one database, as two server processes would be.
  ServiceOptions options = Options();
  options.rankFoldInterval = 5;
  service_ = std::make_unique<Service>(store_.address(), options);
  std::unique_ptr<Service> second;
  if (GetParam() == SqlEngine::Postgres) second = std::make_unique<Service>(store_.address(), options);
  ASSERT_TRUE(service_->SetStatisticAggregation(kTitle, "Chaos", Aggregation::Last).ok());
  constexpr int kThreads = 6;
  std::vector<LoginResult> players;
  for (int i = 0; i < 24; ++i) players.push_back(Login("busy-" + std::to_string(i)));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Service& service = second && t % 2 == 1 ? *second : *service_;
      std::mt19937 random(static_cast<unsigned>(t));
      for (int i = 0; i < 60; ++i) {
        const LoginResult& player = players[random() % players.size()];
        // Few distinct values: many ties, many crossings of one bucket edge.
        std::int32_t value = static_cast<std::int32_t>(random() % 5) * 128 - 256;
        if (!service.UpdateStatistics(player.sessionTicket, {{{"Chaos", value}}, {}, {}}).ok()) {
          ADD_FAILURE() << "a submission failed";
          return;
        }
        if (!service.GetPlayerRank(player.sessionTicket, "Chaos").ok()) ADD_FAILURE() << "a rank failed";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ExpectRanksMatchTheBoard(*service_, players, "Chaos");
  if (second) ExpectRanksMatchTheBoard(*second, players, "Chaos");
}

namespace store_schema {

// Runs SQL on an SQLite file behind the service's back.
void Sqlite(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace store_schema

TEST(ServiceMigrationTest, AStoreOfTheFirstSchemaIsMigratedAndKeepsItsData) {
  FreshStore store(SqlEngine::Sqlite);
  const std::string file = store.address();
  std::string ticket;
  {
    Service service(file);
    ASSERT_TRUE(service.CreateTitle(kTitle).ok());
    Outcome<RegisterResult> ann = service.Register({kTitle, "ann@example.com", "secret1", "Ann"});
    ASSERT_TRUE(ann.ok());
    ticket = ann.value().sessionTicket;
    ASSERT_TRUE(service.UpdateStatistics(ticket, {{{"VantorLB", 70}}, {}, {}}).ok());
  }
  // Back to how the first servers left their stores: the version in user_version,
  // no migrations table, user names unique through COLLATE NOCASE.
  store_schema::Sqlite(file,
                       "DROP TABLE schema_migrations; DROP TABLE rate_buckets; DROP INDEX email_accounts_username; "
                       "DROP TRIGGER statistics_rank_insert; DROP TRIGGER statistics_rank_update; "
                       "DROP TRIGGER statistics_rank_delete; DROP TABLE rank_counts; DROP TABLE rank_pending; "
                       "CREATE UNIQUE INDEX email_accounts_username ON email_accounts(title_id, username COLLATE "
                       "NOCASE) WHERE username IS NOT NULL; PRAGMA user_version = 1;");
  {
    Service service(file);
    Outcome<GetLeaderboardResult> board = service.GetLeaderboard(ticket, {"VantorLB", 0, 8, {}});
    ASSERT_TRUE(board.ok()) << board.error().Report();
    EXPECT_EQ(board.value().leaderboard.at(0).statValue, 70);
    Outcome<std::optional<LeaderboardEntry>> rank = service.GetPlayerRank(ticket, "VantorLB");
    ASSERT_TRUE(rank.ok() && rank.value()) << "the rank counts were filled from the stored score";
    EXPECT_EQ(rank.value()->position, 0);
    Outcome<RegisterResult> taken = service.Register({kTitle, "other@example.com", "secret1", "ANN"});
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().code, ErrorCode::UsernameNotAvailable);
  }
  std::unique_ptr<SqlConnection> db = OpenSqlConnection(file);
  std::unique_ptr<SqlStatement> versions = db->Prepare("SELECT version FROM schema_migrations ORDER BY version");
  std::vector<std::int64_t> applied;
  while (versions->Step()) applied.push_back(versions->Int(0));
  EXPECT_EQ(applied, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_P(ServiceStoreTest, TheRankCountsAreFilledFromStoredScoresAndFollowChangesMadeBehindTheServersBack) {
  std::vector<LoginResult> players;
  {
    Service service(store_.address());
    ASSERT_TRUE(service.CreateTitle(kTitle).ok());
    for (int i = 0; i < 40; ++i) {
      Outcome<LoginResult> login = service.LoginWithCustomId({kTitle, "old-" + std::to_string(i), true, {}});
      ASSERT_TRUE(login.ok());
      players.push_back(login.value());
      // Ties, negatives and values far apart, on two boards.
      std::int32_t value = (i % 7 - 3) * (i % 2 == 0 ? 1 : 70000);
      ASSERT_TRUE(service.UpdateStatistics(login.value().sessionTicket, {{{"Old", value}, {"Other", i}}, {}, {}}).ok());
    }
  }
  // Back to the schema before the rank counts, with the scores kept.
  const bool postgres = store_.engine() == SqlEngine::Postgres;
  auto behindTheServersBack = [&](const std::string& sql) {
    std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
    db->Execute(sql);
  };
  behindTheServersBack(
      postgres
          ? "DROP TRIGGER statistics_rank_insert ON statistics; DROP TRIGGER statistics_rank_update ON statistics; "
            "DROP FUNCTION statistics_rank_log(); DROP INDEX statistics_rank; "
            "CREATE INDEX statistics_rank ON statistics(title_id, name, value DESC, seq); "
            "DROP TABLE rank_counts; DROP TABLE rank_pending; DELETE FROM schema_migrations WHERE version = 3"
          : "DROP TRIGGER statistics_rank_insert; DROP TRIGGER statistics_rank_update; "
            "DROP TRIGGER statistics_rank_delete; DROP TABLE rank_counts; DROP TABLE rank_pending; "
            "DELETE FROM schema_migrations WHERE version = 3");
  {
    ServiceOptions options;
    options.rankFoldInterval = 0;
    Service service(store_.address(), options);
    ExpectRanksMatchTheBoard(service, players, "Old");
    ExpectRanksMatchTheBoard(service, players, "Other");
  }
  {
    std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
    std::unique_ptr<SqlStatement> version = db->Prepare("SELECT max(version) FROM schema_migrations");
    ASSERT_TRUE(version->Step());
    EXPECT_EQ(version->Int(0), 3);
  }
  // An operator's fixes in SQL: a score raised past everyone, one removed, one moved down.
  {
    std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
    const std::pair<const char*, std::size_t> fixes[] = {
        {"UPDATE statistics SET value = 5000000 WHERE player_id = ?1 AND name = 'Old'", 5},
        {"DELETE FROM statistics WHERE player_id = ?1", 6},
        {"UPDATE statistics SET value = -5000000 WHERE player_id = ?1", 7}};
    for (const auto& [sql, player] : fixes) {
      std::unique_ptr<SqlStatement> fix = db->Prepare(sql);
      fix->Bind(1, players[player].playerId).Step();
    }
  }
  Service service(store_.address());
  ExpectRanksMatchTheBoard(service, players, "Old");
  ExpectRanksMatchTheBoard(service, players, "Other");
  EXPECT_EQ(service.GetPlayerRank(players[5].sessionTicket, "Old").value()->position, 0);
  EXPECT_FALSE(service.GetPlayerRank(players[6].sessionTicket, "Other").value());
}

TEST_P(ServiceStoreTest, StatementsRunOneByOneEachCommittedBeforeTheNext) {
  std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
  db->Execute("CREATE TABLE marks(id INTEGER PRIMARY KEY, note TEXT NOT NULL)");
  std::unique_ptr<SqlStatement> insert = db->Prepare("INSERT INTO marks(id, note) VALUES(?1, ?2) RETURNING id");
  std::unique_ptr<SqlStatement> copy =
      db->Prepare("INSERT INTO marks(id, note) SELECT id + 100, note FROM marks WHERE id = ?1 RETURNING id");
  std::unique_ptr<SqlStatement> count = db->Prepare("SELECT count(*) FROM marks");
  auto rows = [&] {
    StatementUse use(count);
    use->Step();
    return use->Int(0);
  };

  // The copy sees the row the insert before it committed; a statement that finds
  // nothing to do tells so.
  insert->Bind(1, 1).Bind(2, std::string_view("first"));
  copy->Bind(1, 1);
  SqlStatement* const both[] = {insert.get(), copy.get()};
  EXPECT_EQ(db->RunEach(both), (std::vector<bool>{true, true}));
  copy->Bind(1, 7);
  SqlStatement* const nothing[] = {copy.get()};
  EXPECT_EQ(db->RunEach(nothing), (std::vector<bool>{false}));
  EXPECT_EQ(rows(), 2);

  // A failing statement is reported, and its failure alone is undone: the one after it still runs.
  insert->Bind(1, 1).Bind(2, std::string_view("again"));
  copy->Bind(1, 1);
  std::unique_ptr<SqlStatement> other = db->Prepare("INSERT INTO marks(id, note) VALUES(?1, ?2) RETURNING id");
  other->Bind(1, 2).Bind(2, std::string_view("second"));
  SqlStatement* const failing[] = {insert.get(), other.get()};
  EXPECT_THROW(db->RunEach(failing), ConstraintError);
  EXPECT_EQ(rows(), 3);
  // The connection serves on as before.
  EXPECT_FALSE(db->broken());
  other->Bind(1, 3).Bind(2, std::string_view("third"));
  SqlStatement* const after[] = {other.get()};
  EXPECT_EQ(db->RunEach(after), (std::vector<bool>{true}));
  EXPECT_EQ(rows(), 4);
}

TEST_P(ServiceStoreTest, UsesRunTogetherAsOneTransactionAndTheStatementsAfterItStillRun) {
  std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
  db->Execute("CREATE TABLE marks(id INTEGER PRIMARY KEY, note TEXT NOT NULL)");
  db->Execute("CREATE TABLE afterwards(id INTEGER PRIMARY KEY)");
  std::unique_ptr<SqlStatement> insert =
      db->Prepare("INSERT INTO marks(id, note) VALUES(?1, ?2) ON CONFLICT(id) DO NOTHING RETURNING id");
  std::unique_ptr<SqlStatement> strict = db->Prepare("INSERT INTO marks(id, note) VALUES(?1, ?2)");
  std::unique_ptr<SqlStatement> later = db->Prepare("INSERT INTO afterwards(id) VALUES(?1)");
  std::unique_ptr<SqlStatement> count = db->Prepare("SELECT count(*) FROM marks");
  auto rows = [&] {
    StatementUse use(count);
    use->Step();
    return use->Int(0);
  };
  auto bindIds = [](std::vector<int> ids) {
    return
        [ids](SqlStatement& statement, std::size_t i) { statement.Bind(1, ids[i]).Bind(2, std::string_view("note")); };
  };

  // Each use sees the ones before it (the repeated 2 inserts nothing) and tells whether it gave a row.
  later->Bind(1, 1);
  SqlStatement* const after[] = {later.get()};
  EXPECT_EQ(db->RunTogether(*insert, 3, bindIds({1, 2, 2}), after), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(rows(), 2);

  // One failing use undoes them all; the statement after the transaction runs anyway.
  later->Bind(1, 2);
  EXPECT_THROW(db->RunTogether(*strict, 3, bindIds({3, 1, 4}), after), ConstraintError);
  EXPECT_EQ(rows(), 2) << "neither 3 nor 4 stayed";
  {
    std::unique_ptr<SqlStatement> afterCount = db->Prepare("SELECT count(*) FROM afterwards");
    afterCount->Step();
    EXPECT_EQ(afterCount->Int(0), 2);
  }
  // The connection serves on, outside any transaction.
  EXPECT_FALSE(db->broken());
  EXPECT_EQ(db->RunTogether(*strict, 2, bindIds({3, 4}), {}), (std::vector<bool>{false, false}));
  EXPECT_EQ(rows(), 4);
}

TEST_P(ServiceStoreTest, AStoreOfANewerServerIsRefusedUntouched) {
  { Service service(store_.address()); }
  {
    std::unique_ptr<SqlConnection> db = OpenSqlConnection(store_.address());
    db->Execute("INSERT INTO schema_migrations(version, applied_at) VALUES(99, 0)");
  }
  try {
    Service service(store_.address());
    ADD_FAILURE() << "a store of schema 99 was opened";
  } catch (const DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
  }
}

TEST(StoreAddressTest, PasswordsNeverShowInMessages) {
  struct Case {
    const char* address;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://vantor:s3cret@db.example.com:5432/board", "postgresql://vantor:***@db.example.com:5432/board"},
      {"postgres://vantor@db.example.com/board", "postgres://vantor@db.example.com/board"},
      {"postgresql:///board?user=vantor&password=s3cret&host=/run",
       "postgresql:///board?user=vantor&password=***&host=/run"},
      {"postgresql://u:p%40ss@/board?host=/tmp", "postgresql://u:***@/board?host=/tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactedAddress(c.address), c.shown);
  EXPECT_TRUE(IsPostgresAddress("postgresql://x/y"));
  EXPECT_TRUE(IsPostgresAddress("postgres://x/y"));
  EXPECT_FALSE(IsPostgresAddress("/var/lib/vantor/postgresql.db"));

  // Nor in the error of a refused connection.
  try {
    Service service(std::string("postgresql://vantor:s3cret@/nothing?host=/nonexistent-dir&connect_timeout=2"));
    ADD_FAILURE() << "a store at a missing socket was opened";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace backend
