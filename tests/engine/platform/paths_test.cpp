/*
 * Checks how the data directory is chosen, created and reported when it cannot be had. The tests
 * steer the choice through HOME, XDG_DATA_HOME and an override argument, all pointing into the
 * fixture's directory. Environment variables belong to the whole process, so the fixture's guards
 * save both before a test body runs and put them back afterwards.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/debug.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer from getenv.
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvGuard() {
    // An empty optional means the variable was unset, which is kept apart from a variable set to
    // "".
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

void SetOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value) setenv(name, value->c_str(), 1);
  else unsetenv(name);
}

class PathsTest : public ::testing::Test {
 protected:
  EnvGuard home_{"HOME"};
  EnvGuard xdg_{"XDG_DATA_HOME"};
  vantor_test::TempDir dir_;
  LogCapture log_;
};

TEST_F(PathsTest, DataDirectoryFollowsOverrideThenXdgThenHome) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg;
    std::string override;
    std::string expected;  // relative to the test directory
  };
  const std::string root = dir_.path().string();
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME absolute", root + "/xdg", "", "xdg/vantor"},
      {"XDG_DATA_HOME unset", std::nullopt, "", "home/.local/share/vantor"},
      {"XDG_DATA_HOME empty", std::string(), "", "home/.local/share/vantor"},
      {"XDG_DATA_HOME relative", std::string("relative/data"), "", "home/.local/share/vantor"},
      {"override wins", root + "/xdg", root + "/chosen/dir", "chosen/dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // HOME is usable in every case, so the XDG and override rows show precedence and not just the
    // lack of a fallback.
    setenv("HOME", (root + "/home").c_str(), 1);
    SetOrUnset("XDG_DATA_HOME", c.xdg);
    const std::filesystem::path expected = dir_.path() / c.expected;
    EXPECT_EQ(Paths::DataDirectory(c.override), std::optional<std::filesystem::path>(expected));
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // The mask keeps the permission bits only; they must be exactly 0700, with nothing for group
    // or others.
    EXPECT_EQ(std::filesystem::status(expected).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // An existing directory is used as it is.
    EXPECT_EQ(Paths::DataDirectory(c.override), std::optional<std::filesystem::path>(expected));
  }
  // The relative XDG value must be ignored, not created under the working directory.
  EXPECT_FALSE(std::filesystem::exists("relative"));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PathsTest, NoDirectoryGivesOneError) {
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::DataDirectory(), std::nullopt);
  EXPECT_EQ(log_.At(LogLevel::Error).size(), 1u);

  // A regular file in the parent's place makes it impossible to create the directory.
  vantor_test::WriteFile(dir_.path() / "file", "x");
  const std::filesystem::path blocked = dir_.path() / "file" / "data";
  EXPECT_EQ(Paths::DataDirectory(blocked), std::nullopt);
  const std::vector<std::string> errors = log_.At(LogLevel::Error);
  // The log still holds the error from the first half, so the new one is at index 1.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find(blocked.string()), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace engine
