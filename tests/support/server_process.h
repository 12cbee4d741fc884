#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace backend::testing {

/// A vantor-server child process on a loopback port, stopped (SIGTERM, then
/// waited for) when this object goes. The child also dies with its parent.
class ServerProcess {
 public:
  /// Runs `program` with `args` plus "--listen 127.0.0.1:0", pinned to `cpus`
  /// (none: unpinned), and waits for the port it reports. Throws
  /// std::runtime_error when it does not start.
  ServerProcess(const std::string& program, const std::vector<std::string>& args, const std::vector<int>& cpus);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// The port the server listens on.
  int port() const { return port_; }
  /// Kills the server at once (SIGKILL: no chance to finish anything) and waits for it.
  void Kill();
  /// The child's process id.
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

/// Runs `program` with `args` to its end; its exit code.
int RunToEnd(const std::string& program, const std::vector<std::string>& args);

}  // namespace backend::testing
