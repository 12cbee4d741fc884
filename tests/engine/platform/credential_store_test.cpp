#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/core/debug.h"
#include "engine/platform/secret_service_credential_store.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

using vantor_test::AnyFileContains;
using vantor_test::Child;
using vantor_test::TempDir;

// Set in the child that runs the checks under a prepared session.
constexpr const char* kChildMode = "VANTOR_CREDENTIAL_CHILD";

const std::vector<std::string>& Secrets() {
  static const std::vector<std::string> secrets = {
      "hunter2-Xq81",
      "pässwörd ✓ 'single' \"double\" $(echo no) ; | &",
      std::string(2000, 'z') + "-end",
  };
  return secrets;
}

// An environment of its own for the child: a private HOME and no display, so nothing of the
// machine's desktop session is used or touched.
std::vector<std::string> PrivateSession(const std::filesystem::path& home) {
  std::filesystem::create_directories(home / "run");
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  return {std::string(kChildMode) + "=1",
          "HOME=" + home.string(),
          "XDG_DATA_HOME=" + (home / ".local/share").string(),
          "XDG_CONFIG_HOME=" + (home / ".config").string(),
          "XDG_CACHE_HOME=" + (home / ".cache").string(),
          "XDG_RUNTIME_DIR=" + (home / "run").string(),
          "-DISPLAY",
          "-WAYLAND_DISPLAY",
          "-GNOME_KEYRING_CONTROL",
          "-DBUS_SESSION_BUS_ADDRESS"};
}

void ExpectChildPassed(Child& child) {
  ASSERT_TRUE(child.Started()) << child.Output();
  const int status = child.Wait();
  const std::string output = child.Output();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Guards against a child that matched no test and so passed without checking anything.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

void CheckWithSecretService() {
  const std::filesystem::path home = std::getenv("HOME");
  LogCapture log;
  {
    SecretServiceCredentialStore store;
    for (const std::string& secret : Secrets()) {
      ASSERT_TRUE(store.Store("PASSWORD", secret));
      EXPECT_EQ(store.Read("PASSWORD"), secret);
    }
    ASSERT_TRUE(store.Store("OTHER", "second-secret-77"));
    EXPECT_EQ(store.Read("OTHER"), "second-secret-77");
    EXPECT_TRUE(store.Erase("OTHER"));
    EXPECT_EQ(store.Read("OTHER"), std::nullopt);
    EXPECT_TRUE(store.Erase("never-stored"));
    EXPECT_EQ(store.Read("never-stored"), std::nullopt);
  }
  SecretServiceCredentialStore later;
  EXPECT_EQ(later.Read("PASSWORD"), Secrets().back());
  EXPECT_TRUE(log.lines.empty());
  for (const std::string& secret : Secrets()) EXPECT_FALSE(AnyFileContains(home, secret));
}

// Runs against a real secret service: a private D-Bus session with its own keyring daemon.
// Where either cannot start, the child fails and so does this test.
TEST(SecretServiceCredentialStore, KeepsSecretsInTheSecretService) {
  if (std::getenv(kChildMode)) return CheckWithSecretService();
  TempDir home;
  const char* script =
      "set -e; printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "
      "\"$@\"";
  Child child({"dbus-run-session", "--", "sh", "-c", script, "sh", vantor_test::SelfExecutable(),
               vantor_test::ThisTestFilter()},
              PrivateSession(home.path()));
  ExpectChildPassed(child);
}

void CheckWithoutSecretService() {
  const std::filesystem::path home = std::getenv("HOME");
  LogCapture log;
  SecretServiceCredentialStore store;
  EXPECT_FALSE(store.Store("PASSWORD", Secrets()[0]));
  EXPECT_FALSE(store.Store("OTHER", Secrets()[1]));
  EXPECT_EQ(store.Read("PASSWORD"), std::nullopt);
  EXPECT_FALSE(store.Erase("PASSWORD"));
  EXPECT_EQ(log.At(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(log.lines.size(), 1u);
  for (const LogLine& line : log.lines)
    for (const std::string& secret : Secrets()) EXPECT_EQ(line.text.find(secret), std::string::npos);
  for (const std::string& secret : Secrets()) EXPECT_FALSE(AnyFileContains(home, secret));
}

// The session bus address points at nothing: no secret service can answer.
TEST(SecretServiceCredentialStore, WithoutSecretServiceKeepsNothing) {
  if (std::getenv(kChildMode)) return CheckWithoutSecretService();
  TempDir home;
  std::vector<std::string> env = PrivateSession(home.path());
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home.path() / "no-bus").string());
  Child child({vantor_test::SelfExecutable(), vantor_test::ThisTestFilter()}, env);
  ExpectChildPassed(child);
}

}  // namespace
}  // namespace engine
