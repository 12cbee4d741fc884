/*
 * Tests OpenURL with a shell script set as the opener program. The script records its argument
 * count and arguments in a file, which the tests compare with the URL they passed. The opener runs
 * on its own time, so success is polled for with Eventually, while refusals are checked by return
 * value, by log lines and by the record staying absent. SetUp installs the script before each test
 * and TearDown restores the usual program.
 */
#include "engine/platform/url_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/debug.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

using vantor_test::ReadFile;

// Child processes of ours that ended and were never reaped.
int Zombies() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Entries named by digits alone are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(entry.path() / "stat");
    // The command name stands in parentheses and may itself hold spaces or ')', so parsing starts
    // after the last one: "12 (a) b) Z 7" gives state Z and parent 7.
    const size_t close = stat.rfind(')');
    // A process that ended since the listing reads as "" and is skipped here.
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && state == 'Z' && parent == getpid())
      ++count;
  }
  return count;
}

// Polls for a condition the opened program brings about in its own time.
template <typename Condition>
bool Eventually(Condition condition) {
  // 1000 tries 10 ms apart wait about ten seconds before the last check.
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records its arguments, NUL-separated after their count, and appears whole by a rename.
    const std::string record = Record().string();
    vantor_test::WriteFile(Recorder(),
                           "#!/bin/sh\n"
                           "{ printf '%s\\n' \"$#\"; printf '%s\\0' \"$@\"; } > '" +
                               record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n");
    // WriteFile creates a plain file; the script needs the execute bit to be started by its path.
    std::filesystem::permissions(Recorder(), std::filesystem::perms::owner_all);
    SetUrlOpenerProgram(Recorder().string());
  }
  void TearDown() override { SetUrlOpenerProgram("xdg-open"); }

  std::filesystem::path Recorder() const { return dir_.path() / "recorder"; }
  std::filesystem::path Record() const { return dir_.path() / "argv"; }

  vantor_test::TempDir dir_;
  LogCapture log_;
};

TEST_F(UrlOpenerTest, OpensWebAddressesAsOneArgument) {
  // Would be created by the third URL if a shell ever interpreted its $(...) or backquotes.
  const std::string pwned = (dir_.path() / "pwned").string();
  const std::vector<std::string> urls = {
      "https://example.org/",
      "HTTP://Example.org/Path?q=1",
      "https://example.org/a?b=1&c=2;$(touch " + pwned + ")`touch " + pwned + "` 'q' \"d\" | > < * ~ \\ #f",
      "http://example.org/with  spaces",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // Without this the wait below would be met by the previous URL's record.
    std::filesystem::remove(Record());
    ASSERT_TRUE(OpenURL(url));
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(Record()); }));
    // A URL split at its spaces would give a count above 1. The NUL is built by length because a
    // "\0" literal would append nothing.
    EXPECT_EQ(ReadFile(Record()), "1\n" + url + std::string(1, '\0'));
  }
  EXPECT_FALSE(std::filesystem::exists(pwned));
  // The test itself never waits for the openers, so they have to be reaped on the engine's side.
  EXPECT_TRUE(Eventually([] { return Zombies() == 0; }));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(UrlOpenerTest, RefusesAnythingButHttpAndHttps) {
  const std::vector<std::string> urls = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "mailto:someone@example.org",
      "ftp://example.org/",
      "",
      "http://",
      "https:",
      "httpx://example.org",
      " https://example.org",
      "--help",
      "https://exa\nmple.org",
      std::string("https://a\0b", 11),
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    log_.Clear();
    EXPECT_FALSE(OpenURL(url));
    // Together these two checks demand exactly one line, and that a warning.
    EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log_.lines.size(), 1u);
  }
  // Absence cannot be polled for, so a wrongly started script gets 200 ms to leave its record.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(Record()));
}

TEST_F(UrlOpenerTest, MissingProgramFailsWithAWarning) {
  SetUrlOpenerProgram((dir_.path() / "no-such-opener").string());
  EXPECT_FALSE(OpenURL("https://example.org/"));
  EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace engine
