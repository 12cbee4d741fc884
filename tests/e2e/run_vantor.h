#pragma once

// Runs the vantor program of this build, as a player's machine would, for the
// end-to-end tests.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vantor::e2e {

/// Runs the program with `args` (already quoted); returns its exit code (-1 when it
/// did not exit normally) and appends what it printed, standard error included, to `output`.
inline int RunVantor(const std::string& args, std::string& output) {
  const std::string command = std::string(VANTOR_BINARY_DIR) + "/vantor " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vantor::e2e
