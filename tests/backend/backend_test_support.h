#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "backend/client.h"
#include "backend/server/backend_server.h"

namespace backend::testing {

/// A server on a free port with none of the request or login limits, for tests of
/// everything else.
inline ServerOptions UnlimitedServerOptions() {
  ServerOptions options;
  options.port = 0;
  options.threads = 4;
  options.ioThreads = 2;
  options.requests = {};
  options.loginsPerAddress = {};
  options.loginsPerAccount = {};
  return options;
}

/// Connects the TCP socket `fd` to 127.0.0.1:`port` from the loopback address `source`
/// (127.0.0.2, ...), as another machine would; false when it cannot.
inline bool ConnectFrom(int fd, const char* source, int port) {
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  return ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
         ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

/// A fresh directory that is removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-backend-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Polls `client` the way a game frame would until `done` holds. Fails the test
/// after ten seconds, which only a hung request reaches.
template <class Done>
void PollUntil(BackendClient& client, Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no answer arrived";
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace backend::testing
