#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "engine/core/debug.h"
#include "engine/platform/sqlite_preference_store.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

using vantor_test::Child;
using vantor_test::TempDir;

constexpr const char* kWriterDir = "VANTOR_PREFS_WRITER_DIR";
// Set in the child when its frames hand their changes to the writer thread.
constexpr const char* kBackground = "VANTOR_PREFS_WRITER_BACKGROUND";
constexpr int kProgressFd = 3;

// Each commit rewrites many pages, so that a kill often lands in the middle of one.
constexpr int kFillers = 48;

std::string Filler(int commit, int n) {
  return std::to_string(commit) + ":" + std::string(1000, static_cast<char>('a' + (commit + n) % 26));
}

// The child's side: commits one frame after another and reports each finished commit (each
// frame handed to the writer thread, in the background mode).
[[noreturn]] void RunWriter(const std::filesystem::path& dir, bool background) {
  SqlitePreferenceStore store(dir / "prefs.db");
  for (int i = 1;; ++i) {
    store.SetInt("counter", i);
    store.SetInt(fmt::format("k{}", i), i);
    for (int n = 0; n < kFillers; ++n) store.SetString(fmt::format("filler{}", n), Filler(i, n));
    if (!(background ? store.CommitInBackground() : store.CommitIfChanged())) std::_Exit(3);
    const std::string line = std::to_string(i) + "\n";
    if (write(kProgressFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(4);
  }
}

// Reads progress lines until `wanted` commits were reported or the pipe ends; the last one.
int ReadProgress(int fd, int wanted, std::string& pending) {
  int last = 0;
  char buffer[4096];
  while (last < wanted) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      last = std::max(last, std::stoi(pending.substr(0, end)));
  }
  return last;
}

// A writer killed with SIGKILL at a random moment leaves a store that opens cleanly and holds
// every commit it reported, each one whole; with frames handed to the writer thread, it holds
// the frames up to one of the last ones handed over, each one whole.
class SqlitePreferenceStoreDurability : public ::testing::TestWithParam<bool> {};

TEST_P(SqlitePreferenceStoreDurability, KilledWriterLeavesWholeFrames) {
  const bool background = GetParam();
  if (const char* dir = std::getenv(kWriterDir)) RunWriter(dir, std::getenv(kBackground) != nullptr);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    int reported = 0;
    {
      Child writer({vantor_test::SelfExecutable(), vantor_test::ThisTestFilter()},
                   background ? std::vector<std::string>{std::string(kWriterDir) + "=" + dir.path().string(),
                                                         std::string(kBackground) + "=1"}
                              : std::vector<std::string>{std::string(kWriterDir) + "=" + dir.path().string()},
                   fds[1]);
      close(fds[1]);
      ASSERT_TRUE(writer.Started()) << writer.Output();
      std::string pending;
      reported = ReadProgress(fds[0], std::uniform_int_distribution<int>(1, 40)(rng), pending);
      usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
      writer.Kill();
      reported = std::max(reported, ReadProgress(fds[0], std::numeric_limits<int>::max(), pending));
      close(fds[0]);
      const int status = writer.Wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << writer.Output();
    }
    ASSERT_GT(reported, 0);

    LogCapture log;
    SqlitePreferenceStore store(dir.path() / "prefs.db");
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(store.IsPersistent());
    const int counter = store.GetInt("counter");
    // A frame handed over is not written yet: the tail of them may be lost (all of them, when
    // the kill came before the first write), never part of one.
    if (!background) {
      EXPECT_GE(counter, reported);
    }
    if (counter == 0) {
      EXPECT_TRUE(store.Keys().empty());
      continue;
    }
    for (int i = 1; i <= counter; ++i) ASSERT_EQ(store.GetInt(fmt::format("k{}", i)), i) << i;
    EXPECT_FALSE(store.HasKey(fmt::format("k{}", counter + 1)));
    for (int n = 0; n < kFillers; ++n) ASSERT_EQ(store.GetString(fmt::format("filler{}", n)), Filler(counter, n)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Commits, SqlitePreferenceStoreDurability, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "HandedToTheWriter" : "Waited");
                         });

}  // namespace
}  // namespace engine
