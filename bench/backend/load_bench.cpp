// Loopback load on vantor-server: score submissions and leaderboard reads from
// 10,000 logged-in players, against an SQLite store (one process, the only way
// it is served) and a PostgreSQL store served by one and by four processes. The
// benchmark starts the servers (and a PostgreSQL cluster of its own) itself,
// drives them over keep-alive connections (16 per server process) and reports
// requests per second and latency percentiles. Every run is bounded both in
// requests and in seconds.
//
// CPUs: when the machine has at least 12, server process i is pinned to CPUs
// 2i and 2i+1 (so that one process's figures speak for two cores, and four
// processes have cores of their own) and the load generator keeps off them.
// VANTOR_BENCH_SERVER_CPUS="0,1" pins every server to the CPUs named ("" for
// none). The PostgreSQL cluster is not pinned. VANTOR_BENCH_CONNECTIONS (16) and
// VANTOR_BENCH_SERVER_THREADS (32) set the connections per server process and its
// request threads; VANTOR_PG_OPTIONS adds settings to the cluster's command line;
// VANTOR_BENCH_SERVER runs another vantor-server build for the load runs.
//
// VANTOR_BENCH_IO_THREADS sets the servers' event loops (default: the server's own
// choice from the CPUs it is pinned to).
//
// BM_LeaderboardQueryAtAMillion times the store's top-page query, BM_OwnRankAtAMillion
// a player's own position in the middle from the rank counts (rank_index.h), and
// BM_OwnRankByCountingAtAMillion the same by counting the players ahead, on a
// title of a million players, straight on one connection (no cache in between).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/service/postgres_connection.h"
#include "backend/service/rank_index.h"
#include "backend/service/sql_connection.h"
#include "tests/support/postgres_server.h"
#include "tests/support/server_process.h"

namespace backend::bench {
namespace {

using nlohmann::json;
using testing::RunToEnd;
using testing::ServerProcess;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "7A3F1";
constexpr int kPlayers = 10000;
// Keep-alive connections per server process (VANTOR_BENCH_CONNECTIONS overrides).
int ConnectionsPerServer() {
  const char* chosen = std::getenv("VANTOR_BENCH_CONNECTIONS");
  return chosen != nullptr && *chosen != '\0' ? std::max(1, std::atoi(chosen)) : 16;
}
constexpr auto kTimeLimit = std::chrono::seconds(10);

// Event-loop threads per server process (VANTOR_BENCH_IO_THREADS; 0, the default,
// lets the server choose from the CPUs it is pinned to).
std::string ServerIoThreads() {
  const char* chosen = std::getenv("VANTOR_BENCH_IO_THREADS");
  return chosen != nullptr && std::atoi(chosen) > 0 ? chosen : "0";
}

enum StoreKind { kSqlite = 0, kPostgres = 1 };

struct Setup {
  int store;
  int processes;
  bool operator==(const Setup&) const = default;
};

testing::PostgresServer& Postgres() {
  static testing::PostgresServer server;
  return server;
}

std::vector<int> ParseCpus(const char* text) {
  std::vector<int> cpus;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    if (!item.empty()) cpus.push_back(std::stoi(item));
  }
  return cpus;
}

std::vector<int> ServerCpus(int process) {
  if (const char* chosen = std::getenv("VANTOR_BENCH_SERVER_CPUS")) return ParseCpus(chosen);
  if (std::thread::hardware_concurrency() >= 12) return {2 * process, 2 * process + 1};
  return {};
}

// Keeps the load generator off the servers' CPUs.
void AvoidCpus(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (unsigned cpu = 0; cpu < std::thread::hardware_concurrency(); ++cpu) {
    if (std::find(cpus.begin(), cpus.end(), static_cast<int>(cpu)) == cpus.end()) CPU_SET(cpu, &set);
  }
  sched_setaffinity(0, sizeof set, &set);
}

// The server program: the one built with this benchmark, or VANTOR_BENCH_SERVER (to
// compare another build of it side by side).
std::string ServerProgram() {
  const char* chosen = std::getenv("VANTOR_BENCH_SERVER");
  return chosen != nullptr && *chosen != '\0' ? chosen : VANTOR_SERVER_PROGRAM;
}

// Threads per server process that run requests (VANTOR_BENCH_SERVER_THREADS; the
// server's own default, 32, when unset).
std::string ServerThreads() {
  const char* chosen = std::getenv("VANTOR_BENCH_SERVER_THREADS");
  return chosen != nullptr && *chosen != '\0' ? chosen : "32";
}

std::string MakeStore(int store, const std::filesystem::path& dir, const std::string& name) {
  if (store == kSqlite) return (dir / (name + ".db")).string();
  return Postgres().CreateDatabase(name + "_" + std::to_string(getpid()));
}

// The servers with their 10,000 players, each logged in and holding one score.
class Fixture {
 public:
  explicit Fixture(Setup setup) : setup_(setup) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-load-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    static int stores = 0;
    std::string db = MakeStore(setup.store, dir_, "load" + std::to_string(++stores));
    if (RunToEnd(ServerProgram(), {"--db", db, "title", "create", kTitle}) != 0) {
      throw std::runtime_error("cannot create the title");
    }
    std::vector<int> allCpus;
    for (int i = 0; i < setup.processes; ++i) {
      std::vector<int> cpus = ServerCpus(i);
      allCpus.insert(allCpus.end(), cpus.begin(), cpus.end());
      servers_.push_back(std::make_unique<ServerProcess>(
          ServerProgram(),
          std::vector<std::string>{"--db", db, "--threads", ServerThreads(), "--io-threads", ServerIoThreads(),
                                   "--db-connections", "16", "--rate", "0", "--login-rate", "0", "--account-login-rate",
                                   "0", "--log-level", "warn"},
          cpus));
    }
    AvoidCpus(allCpus);
    Seed();
  }

  ~Fixture() {
    servers_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const Setup& setup() const { return setup_; }
  int connections() const { return ConnectionsPerServer() * static_cast<int>(servers_.size()); }
  // Connection `t` goes to server t mod N.
  int port(int connection) const { return servers_[static_cast<std::size_t>(connection) % servers_.size()]->port(); }
  const std::vector<std::string>& tickets() const { return tickets_; }
  // CPU seconds the server processes have used so far (user and system).
  double serverCpuSeconds() const {
    double total = 0;
    for (const auto& server : servers_) {
      std::ifstream stat("/proc/" + std::to_string(server->pid()) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      // The fields after the command name, which ends with the last ')'.
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string field;
      double ticks = 0;
      for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
      }
      total += ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
  }

 private:
  void Seed() {
    tickets_.resize(kPlayers);
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    for (int t = 0; t < connections(); ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", port(t));
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        std::mt19937 random(static_cast<unsigned>(t));
        for (int i = next++; i < kPlayers; i = next++) {
          json login = {{"titleId", kTitle}, {"customId", "load-" + std::to_string(i)}, {"createAccount", true}};
          auto answer = client.Post("/v1/login/custom-id", login.dump(), "application/json");
          if (!answer || answer->status != 200) {
            ++failures;
            continue;
          }
          tickets_[static_cast<std::size_t>(i)] = json::parse(answer->body)["sessionTicket"];
          json score = {{"statistics", {{{"statisticName", "VantorLB"}, {"value", random() % 1000000}}}}};
          httplib::Headers auth = {{"Authorization", "Bearer " + tickets_[static_cast<std::size_t>(i)]}};
          answer = client.Post("/v1/statistics", auth, score.dump(), "application/json");
          if (!answer || answer->status != 200) ++failures;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    if (failures != 0) throw std::runtime_error("seeding the players failed");
  }

  Setup setup_;
  std::filesystem::path dir_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
  std::vector<std::string> tickets_;
};

// One setup's servers at a time, so that they do not compete for the machine.
Fixture& Shared(Setup setup) {
  static std::unique_ptr<Fixture> fixture;
  if (!fixture || !(fixture->setup() == setup)) {
    fixture.reset();
    fixture = std::make_unique<Fixture>(setup);
  }
  return *fixture;
}

// Sends up to `total` requests over the fixture's connections (stopping at the
// time limit) and reports throughput and latency.
template <class MakeRequest>
void Drive(benchmark::State& state, int total, MakeRequest makeRequest) {
  Setup setup{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  Fixture* shared = nullptr;
  try {
    shared = &Shared(setup);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  Fixture& fixture = *shared;
  const int connections = fixture.connections();
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<int> errors{0};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::mutex failuresMutex;
    std::map<std::string, int> failures;
    const double cpuBefore = fixture.serverCpuSeconds();
    Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + kTimeLimit;
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", fixture.port(t));
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
        std::vector<double>& mine = latencies[static_cast<std::size_t>(t)];
        while (next++ < total && Clock::now() < deadline) {
          auto [path, ticket, body] = makeRequest(random, fixture.tickets());
          httplib::Headers auth = {{"Authorization", "Bearer " + ticket}};
          Clock::time_point sent = Clock::now();
          auto answer = client.Post(path, auth, body, "application/json");
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
          if (!answer || answer->status != 200) {
            ++errors;
            std::lock_guard lock(failuresMutex);
            ++failures[answer ? "status " + std::to_string(answer->status) + " " + answer->body
                              : "no answer: " + httplib::to_string(answer.error())];
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = fixture.serverCpuSeconds() - cpuBefore;
    // What failed, so that a failure can be told from the figures' noise.
    for (const auto& [what, count] : failures) std::fprintf(stderr, "%d failed: %s\n", count, what.c_str());
    state.SetIterationTime(seconds);

    std::vector<double> all;
    for (const std::vector<double>& some : latencies) all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
      return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))];
    };
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["req_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["errors"] = errors.load();
    // Server CPU time per answer: steadier than the rate on a loaded machine.
    state.counters["server_cpu_us"] = all.empty() ? 0.0 : cpu * 1e6 / static_cast<double>(all.size());
  }
}

struct Request {
  const char* path;
  std::string ticket;
  std::string body;
};

Request Submission(std::mt19937& random, const std::vector<std::string>& tickets) {
  const std::string& ticket = tickets[random() % tickets.size()];
  json body = {{"statistics", {{{"statisticName", "VantorLB"}, {"value", random() % 1000000}}}}};
  return {"/v1/statistics", ticket, body.dump()};
}

Request LeaderboardRead(std::mt19937& random, const std::vector<std::string>& tickets) {
  const std::string& ticket = tickets[random() % tickets.size()];
  static const std::string body =
      json{{"statisticName", "VantorLB"}, {"startPosition", 0}, {"maxResultsCount", 8}}.dump();
  return {"/v1/leaderboard", ticket, body};
}

void BM_ScoreSubmissions(benchmark::State& state) { Drive(state, 50000, Submission); }

void BM_LeaderboardReads(benchmark::State& state) { Drive(state, 400000, LeaderboardRead); }

// What a crowd of players does: mostly reading the board, sometimes submitting.
void BM_MixedPlay(benchmark::State& state) {
  Drive(state, 100000, [](std::mt19937& random, const std::vector<std::string>& tickets) {
    return random() % 5 == 0 ? Submission(random, tickets) : LeaderboardRead(random, tickets);
  });
}

// store (0 SQLite, 1 PostgreSQL), server processes.
void Setups(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"postgres", "processes"})->Args({kSqlite, 1})->Args({kPostgres, 1})->Args({kPostgres, 4});
  benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

BENCHMARK(BM_ScoreSubmissions)->Apply(Setups);
BENCHMARK(BM_LeaderboardReads)->Apply(Setups);
BENCHMARK(BM_MixedPlay)->Apply(Setups);

// A store whose title has a million players with one score each, written straight
// into the tables (the server's own migrations made them).
class MillionPlayers {
 public:
  explicit MillionPlayers(int store) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-million-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    address_ = MakeStore(store, dir_, "million");
    if (RunToEnd(VANTOR_SERVER_PROGRAM, {"--db", address_, "title", "create", kTitle}) != 0) {
      throw std::runtime_error("cannot create the title");
    }
    connection_ = OpenSqlConnection(address_);
    const std::string numbers = store == kSqlite ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                   "WHERE i < 1000000) SELECT i FROM n"
                                                 : "SELECT i FROM generate_series(1, 1000000) AS n(i)";
    connection_->Begin();
    connection_->Execute("INSERT INTO players(id, title_id, created_at) SELECT 'P' || i, '7A3F1', 0 FROM (" + numbers +
                         ") AS numbers");
    // Scores spread over 0..999,999 with ties; seq orders the ties.
    connection_->Execute(
        "INSERT INTO statistics(player_id, name, title_id, value, seq) SELECT 'P' || i, 'VantorLB', '7A3F1', "
        "CAST(i AS BIGINT) * 7919 % 1000000, i FROM (" +
        numbers + ") AS numbers");
    connection_->Commit();
    // The triggers logged every score; a server folds such a log into the rank counts at start.
    RankIndex(*connection_).Fold();
    connection_->Execute(store == kSqlite ? "ANALYZE" : "VACUUM ANALYZE");
  }
  ~MillionPlayers() {
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  SqlConnection& connection() { return *connection_; }

 private:
  std::filesystem::path dir_;
  std::string address_;
  std::unique_ptr<SqlConnection> connection_;
};

MillionPlayers& Million(int store) {
  static std::unique_ptr<MillionPlayers> stores[2];
  if (!stores[store]) stores[store] = std::make_unique<MillionPlayers>(store);
  return *stores[store];
}

template <class Run>
void OnAMillion(benchmark::State& state, const char* sql, Run run) {
  std::unique_ptr<SqlStatement> statement;
  try {
    statement = Million(static_cast<int>(state.range(0))).connection().Prepare(sql);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  for (auto _ : state) {
    run(*statement);
    statement->Reset();
  }
}

// The page query of the service, as it runs on a cache miss.
void BM_LeaderboardQueryAtAMillion(benchmark::State& state) {
  OnAMillion(state,
             "SELECT s.player_id, s.value, p.display_name FROM statistics s JOIN players p ON p.id = s.player_id "
             "WHERE s.title_id = ?1 AND s.name = ?2 ORDER BY s.value DESC, s.seq ASC LIMIT ?3 OFFSET ?4",
             [](SqlStatement& query) {
               query.Bind(1, std::string_view(kTitle)).Bind(2, std::string_view("VantorLB")).Bind(3, 8).Bind(4, 0);
               int rows = 0;
               while (query.Step()) ++rows;
               if (rows != 8) throw std::runtime_error("the top page is not full");
             });
}

// Where the player ranked about 500,000th stands, from the rank counts.
void BM_OwnRankAtAMillion(benchmark::State& state) {
  RankIndex* ranks = nullptr;
  try {
    static std::unique_ptr<RankIndex> indexes[2];
    auto& index = indexes[state.range(0)];
    if (!index) index = std::make_unique<RankIndex>(Million(static_cast<int>(state.range(0))).connection());
    ranks = index.get();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  // P500000 holds 500,000 (500,000 * 7919 mod 10^6): the 499,999 higher values rank ahead.
  for (auto _ : state) {
    std::optional<Standing> standing = ranks->Find(kTitle, "VantorLB", "P500000");
    if (!standing || standing->position != 499999) {
      state.SkipWithError("the rank counts disagree with the scores");
      return;
    }
    benchmark::DoNotOptimize(standing->position);
  }
}

// The same without the counts: how many players are ahead, counted over the index.
void BM_OwnRankByCountingAtAMillion(benchmark::State& state) {
  OnAMillion(state,
             "SELECT count(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND (value > ?3 OR (value = ?3 "
             "AND seq < ?4))",
             [](SqlStatement& query) {
               query.Bind(1, std::string_view(kTitle)).Bind(2, std::string_view("VantorLB")).Bind(3, 500000);
               query.Bind(4, 1);
               query.Step();
               benchmark::DoNotOptimize(query.Int(0));
             });
}

BENCHMARK(BM_LeaderboardQueryAtAMillion)
    ->ArgName("postgres")
    ->Arg(kSqlite)
    ->Arg(kPostgres)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnRankAtAMillion)->ArgName("postgres")->Arg(kSqlite)->Arg(kPostgres)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnRankByCountingAtAMillion)
    ->ArgName("postgres")
    ->Arg(kSqlite)
    ->Arg(kPostgres)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace backend::bench
