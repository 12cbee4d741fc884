/*
 * Runs programs as child processes: a server that lives as long as its object, or a command waited
 * for at once. The server's constructor blocks on a pipe until the child prints its first line,
 * and takes the port from it. Afterwards `pid_` tells whether there is still a child to signal and
 * reap.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace backend::testing {
namespace {

// The result points into `program` and `args`, so both must outlive the execv call.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void QuietStderr() {
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  close(null);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<int>& cpus) {
  std::vector<std::string> all = args;
  // Port 0 makes the system pick a free port, so servers running side by side do not collide.
  all.insert(all.end(), {"--listen", "127.0.0.1:0"});
  std::vector<char*> argv = Argv(program, all);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("cannot make a pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    // Set in the child after the fork, as a fork does not pass it on; it stays in force through
    // execv.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : cpus) CPU_SET(cpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    QuietStderr();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Without this the parent would hold the pipe open itself, and the read below would never see
  // its end if the child died silently.
  close(out[1]);
  // The server's first line: "vantor-server listening on http://127.0.0.1:PORT".
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // The last colon stands before the port: a line ending in ":43817" gives 43817.
  std::size_t colon = line.rfind(':');
  if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("vantor-server did not start: '" + line + "'");
  }
  port_ = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The process is reaped and its id may be reused, so the destructor must not signal it again.
  pid_ = -1;
}

int RunToEnd(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 stands for a failed fork or an end by signal; a program that cannot be executed gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace backend::testing
