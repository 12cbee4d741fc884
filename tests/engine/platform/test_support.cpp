/*
 * Gives platform tests temporary directories, child processes with captured output, and small file
 * helpers. A Child merges the environment, spawns the program with stdout and stderr going to one
 * file in its own TempDir, and reads that file back through ReadFile. Its state lives in pid_:
 * positive while there is a process to reap, 0 after Wait, -1 when the start failed. The
 * destructor kills and reaps first, so the output directory goes away after the child has ended.
 */
#include "tests/engine/platform/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

extern char** environ;

namespace vantor_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantor-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string SelfExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string ThisTestFilter() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    // Keyed by name but holding the whole "NAME=value", so a change replaces an entry instead of
    // adding a second one.
    vars[entry.substr(0, eq)] = entry;
  }
  for (const std::string& change : env) {
    // "-HOME" erases HOME; "A=b=c" is cut at its first '=' and sets A.
    if (change.rfind('-', 0) == 0) vars.erase(change.substr(1));
    else vars[change.substr(0, change.find('='))] = change;
  }
  std::vector<std::string> envText;
  for (const auto& entry : vars) envText.push_back(entry.second);
  std::vector<char*> envp;
  // The pointers are taken once envText is full, because growing it could move the strings.
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  const std::string output = (outputDir_.path() / "output").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open of descriptor 1: as a duplicate, stderr shares its file offset, and the
  // two streams do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (fd3 != -1) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  const int rc = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself.
  if (rc != 0) {
    pid_ = -1;
    spawnError_ = "cannot start " + argv[0] + ": " + std::strerror(rc);
  }
}

Child::~Child() {
  if (pid_ > 0) {
    Kill();
    Wait();
  }
}

int Child::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // A reaped pid may be given to another process; 0 stops a later Kill from signalling it and
  // makes a second Wait return -1.
  pid_ = 0;
  return status;
}

void Child::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

std::string Child::Output() const { return spawnError_.empty() ? ReadFile(outputDir_.path() / "output") : spawnError_; }

bool AnyFileContains(const std::filesystem::path& dir, const std::string& needle) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && ReadFile(it->path()).find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string content;
  // The last short read fails the stream but still has gcount() > 0, so its bytes are kept; the
  // read after it gets 0 and ends the loop.
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) content.append(buffer, static_cast<size_t>(in.gcount()));
  return content;
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace vantor_test
