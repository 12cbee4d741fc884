// Hostile loads on vantor-server, which it must shrug off: header floods (millions of
// header lines on a request that never ends) and thousands of idle or trickling
// connections. Reports the server's resident memory before, during and after the
// floods, and the login rate a player sees among the idle and slow connections.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/server_process.h"

namespace backend::bench {
using testing::RunToEnd;
using testing::ServerProcess;
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "7A3F1";

// A server of its own, on a fresh store with one title.
class Server {
 public:
  Server() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-flood-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    const std::string db = (dir_ / "server.db").string();
    if (RunToEnd(VANTOR_SERVER_PROGRAM, {"--db", db, "title", "create", kTitle}) != 0) {
      throw std::runtime_error("cannot create the title");
    }
    process_ = std::make_unique<ServerProcess>(
        VANTOR_SERVER_PROGRAM,
        std::vector<std::string>{"--db", db, "--rate", "0", "--login-rate", "0", "--max-connections-per-address",
                                 "100000", "--log-level", "warn"},
        std::vector<int>{});
  }
  ~Server() {
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  int port() const { return process_->port(); }

  // Resident memory in MiB, from /proc.
  double ResidentMiB() const {
    std::ifstream status("/proc/" + std::to_string(process_->pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> process_;
};

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends up to `lines` header lines on one request; how many the server took
// before it cut the connection.
long Flood(int port, long lines) {
  const int fd = Connect(port);
  if (fd < 0) return 0;
  std::string batch = "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  long sent = 0;
  while (sent < lines) {
    for (int i = 0; i < 1000; ++i) batch += "X-Flood: 0123456789\r\n";
    if (::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(batch.size())) break;
    sent += 1000;
    batch.clear();
  }
  ::close(fd);
  return sent;
}

// Four floods of three million header lines at once, twice over.
void BM_HeaderFloods(benchmark::State& state) {
  Server server;
  const double before = server.ResidentMiB();
  double peak = before;
  std::atomic<long> taken{0};
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      std::vector<std::thread> floods;
      for (int i = 0; i < 4; ++i) floods.emplace_back([&] { taken += Flood(server.port(), 3'000'000); });
      for (std::thread& flood : floods) flood.join();
      peak = std::max(peak, server.ResidentMiB());
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_peak_MiB"] = peak;
  state.counters["rss_after_MiB"] = server.ResidentMiB();
  state.counters["lines_sent_per_flood"] = static_cast<double>(taken) / 8;
}
BENCHMARK(BM_HeaderFloods)->Iterations(1)->Unit(benchmark::kMillisecond);

// Logins over one keep-alive connection while `state.range(0)` idle connections and
// as many trickling a header byte every second are open.
void BM_LoginsAmongSlowClients(benchmark::State& state) {
  Server server;
  const auto held = static_cast<int>(state.range(0));
  std::vector<int> idle;
  std::vector<int> slow;
  for (int i = 0; i < held; ++i) {
    idle.push_back(Connect(server.port()));
    slow.push_back(Connect(server.port()));
    const std::string start = "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ::send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL);
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  const std::string body = nlohmann::json{{"titleId", kTitle}, {"customId", "player"}, {"createAccount", true}}.dump();
  long answered = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    auto answer = client.Post("/v1/login/custom-id", body, "application/json");
    if (!answer || answer->status != 200) {
      state.SkipWithError("a login was not answered");
      break;
    }
    ++answered;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop = true;
  trickle.join();
  for (int fd : idle) ::close(fd);
  for (int fd : slow) ::close(fd);
  state.counters["logins_per_s"] = static_cast<double>(answered) / seconds;
  state.counters["connections_held"] = 2.0 * held;
}
BENCHMARK(BM_LoginsAmongSlowClients)->Arg(0)->Arg(2000)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace backend::bench
