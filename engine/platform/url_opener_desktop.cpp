#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/platform/url_opener.h"

extern char** environ;

namespace engine {
namespace {

std::string& Program() {
  static std::string program = "xdg-open";
  return program;
}

}  // namespace

bool OpenCheckedURL(const std::string& url) {
  std::string program = Program();
  std::string address(url);
  std::vector<char*> argv{program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Debug::LogWarning(fmt::format("OpenURL cannot start {} ({})", program, std::strerror(rc)));
    return false;
  }
  // The browser launcher may take its time; a thread of its own reaps it so the game never waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void SetUrlOpenerProgram(std::string program) { Program() = std::move(program); }

}  // namespace engine
