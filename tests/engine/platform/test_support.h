#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantor_test {

/// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The running test program.
std::string SelfExecutable();
/// The gtest option that runs only the current test.
std::string ThisTestFilter();

/// A child process with its stdout and stderr captured in a file.
class Child {
 public:
  /// Starts `argv` (looked up in PATH) with the environment changed by `env` ("NAME=value"
  /// sets, "-NAME" removes). When `fd3` is not -1 it becomes the child's descriptor 3.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3 = -1);
  /// Kills and reaps a child still running.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// False when the child could not be started (see Output()).
  bool Started() const { return pid_ > 0; }
  /// Waits for the end; the wait status.
  int Wait();
  /// Sends SIGKILL.
  void Kill();
  /// What the child wrote so far.
  std::string Output() const;

 private:
  TempDir outputDir_;
  pid_t pid_ = -1;
  std::string spawnError_;
};

/// True when some regular file under `dir` contains `needle`.
bool AnyFileContains(const std::filesystem::path& dir, const std::string& needle);
/// The whole content of `file` ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& file);
/// Writes `content` to `file`, replacing it.
void WriteFile(const std::filesystem::path& file, const std::string& content);

}  // namespace vantor_test
