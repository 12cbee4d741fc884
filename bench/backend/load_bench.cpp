// Loopback load on vantor-server: score submissions and leaderboard reads from
// 10,000 logged-in players. The benchmark starts the server itself (pinned to two
// CPUs when the machine has four or more, so that the figures speak for two
// cores), drives it over keep-alive connections from the other CPUs, and reports
// requests per second and latency percentiles. Every run is bounded both in
// requests and in seconds. VANTOR_BENCH_SERVER_CPUS="0,1" (or "" for none)
// chooses the server's CPUs.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/backend/server_process.h"

namespace backend::bench {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "7A3F1";
constexpr int kPlayers = 10000;
constexpr int kConnections = 16;
constexpr auto kTimeLimit = std::chrono::seconds(10);

std::vector<int> ServerCpus() {
  if (const char* chosen = std::getenv("VANTOR_BENCH_SERVER_CPUS")) {
    std::vector<int> cpus;
    std::stringstream list(chosen);
    std::string item;
    while (std::getline(list, item, ',')) {
      if (!item.empty()) cpus.push_back(std::stoi(item));
    }
    return cpus;
  }
  if (std::thread::hardware_concurrency() >= 4) return {0, 1};
  return {};
}

// Keeps the load generator off the server's CPUs.
void AvoidCpus(const std::vector<int>& cpus) {
  if (cpus.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (unsigned cpu = 0; cpu < std::thread::hardware_concurrency(); ++cpu) {
    if (std::find(cpus.begin(), cpus.end(), static_cast<int>(cpu)) == cpus.end()) CPU_SET(cpu, &set);
  }
  sched_setaffinity(0, sizeof set, &set);
}

// The server with its 10,000 players, each logged in and holding one score.
class Fixture {
 public:
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-load-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::string db = (dir_ / "server.db").string();
    if (RunToEnd(VANTOR_SERVER_PROGRAM, {"--db", db, "title", "create", kTitle}) != 0) {
      throw std::runtime_error("cannot create the title");
    }
    std::vector<int> cpus = ServerCpus();
    server_ = std::make_unique<ServerProcess>(
        VANTOR_SERVER_PROGRAM,
        std::vector<std::string>{"--db", db, "--threads", "64", "--rate", "0", "--login-rate", "0",
                                 "--account-login-rate", "0", "--log-level", "warn"},
        cpus);
    AvoidCpus(cpus);
    Seed();
  }

  ~Fixture() {
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  int port() const { return server_->port(); }
  const std::vector<std::string>& tickets() const { return tickets_; }

 private:
  void Seed() {
    tickets_.resize(kPlayers);
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    for (int t = 0; t < kConnections; ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", port());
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

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::string> tickets_;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Sends up to `total` requests over kConnections connections (stopping at the
// time limit) and reports throughput and latency.
template <class MakeRequest>
void Drive(benchmark::State& state, int total, MakeRequest makeRequest) {
  Fixture* shared = nullptr;
  try {
    shared = &Shared();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  Fixture& fixture = *shared;
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<int> errors{0};
    std::vector<std::vector<double>> latencies(kConnections);
    Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + kTimeLimit;
    std::vector<std::thread> threads;
    for (int t = 0; t < kConnections; ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", fixture.port());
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
          if (!answer || answer->status != 200) ++errors;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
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

void BM_LeaderboardReads(benchmark::State& state) { Drive(state, 200000, LeaderboardRead); }

// What a crowd of players does: mostly reading the board, sometimes submitting.
void BM_MixedPlay(benchmark::State& state) {
  Drive(state, 100000, [](std::mt19937& random, const std::vector<std::string>& tickets) {
    return random() % 5 == 0 ? Submission(random, tickets) : LeaderboardRead(random, tickets);
  });
}

BENCHMARK(BM_ScoreSubmissions)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LeaderboardReads)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MixedPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace backend::bench
