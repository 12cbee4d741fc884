#include "engine/platform/url_opener.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/debug.h"

extern char** environ;

namespace engine {
namespace {

std::string& Program() {
  static std::string program = "xdg-open";
  return program;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// A web address with something after the scheme, and no control characters (which no URL
// holds, and a NUL would cut the argument short of what was checked).
bool IsWebAddress(std::string_view url) {
  const size_t schemeEnd = StartsWithNoCase(url, "https://")  ? 8
                           : StartsWithNoCase(url, "http://") ? 7
                                                              : 0;
  if (schemeEnd == 0 || url.size() == schemeEnd) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// The address as a log line may show it: control characters could forge lines of their own.
std::string Printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning(fmt::format("OpenURL refuses {}: only http and https addresses are opened",
                                  Printable(url)));
    return false;
  }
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
