#include "game/online/play_fab_login.h"
#include "engine/platform/player_prefs.h"
#include "engine/serial/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "tests/engine/platform/test_support.h"
#include "tests/game/online/online_fixture.h"

#include <sys/wait.h>

namespace vantor::testing {
namespace {

using engine::PlayerPrefs;

// Runs the current test again in a child process with a private HOME (and, with
// `withSecretService`, a private D-Bus session and keyring of its own), so that its
// credential store starts fresh and the machine's own session is never touched.
void RunThisTestInChild(bool withSecretService) {
  vantor_test::TempDir home;
  std::filesystem::create_directories(home.path() / "run");
  std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {std::string(kPrivateSessionChild) + "=1",
                                  "HOME=" + home.path().string(),
                                  "XDG_DATA_HOME=" + (home.path() / ".local/share").string(),
                                  "XDG_CONFIG_HOME=" + (home.path() / ".config").string(),
                                  "XDG_CACHE_HOME=" + (home.path() / ".cache").string(),
                                  "XDG_RUNTIME_DIR=" + (home.path() / "run").string(),
                                  "-DISPLAY",
                                  "-WAYLAND_DISPLAY",
                                  "-GNOME_KEYRING_CONTROL",
                                  "-DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::string> argv = {vantor_test::SelfExecutable(), vantor_test::ThisTestFilter()};
  if (withSecretService) {
    const char* script =
        "set -e; printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec \"$@\"";
    argv.insert(argv.begin(), {"dbus-run-session", "--", "sh", "-c", script, "sh"});
  } else {
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home.path() / "no-bus").string());
  }
  vantor_test::Child child(argv, env);
  ASSERT_TRUE(child.Started()) << child.Output();
  const int status = child.Wait();
  const std::string output = child.Output();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Guards against a child that matched no test and so passed without checking anything.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

class PlayFabLoginTest : public OnlineTest {
 protected:
  PlayFabLogin& PlaceForm() {
    EXPECT_TRUE(Place("LoginForm", "form"));
    PlayFabLogin* login = h->Find("form")->GetComponent<PlayFabLogin>();
    EXPECT_NE(login, nullptr);
    return *login;
  }
  engine::InputField& Field(const std::string& name) { return *h->Find(name)->GetComponent<engine::InputField>(); }
  engine::GameObject& Panel() { return *h->Find("LoginPanel"); }
  /// Types into the form's fields as a player would; an empty user name is left untouched.
  void Type(const std::string& email, const std::string& password, const std::string& username = "") {
    Field("EmailInput").SetText(email);
    Field("PasswordInput").SetText(password);
    if (!username.empty()) Field("UsernameInput").SetText(username);
  }
  void PressLogin() { h->Find("LoginButton")->GetComponent<engine::Button>()->Press(); }
  bool CanLogIn(const std::string& email, const std::string& password) {
    return service().LoginWithEmail({title(), email, password}).ok();
  }
};

struct TitleCase {
  const char* label;
  std::string before;
  std::string after;
};

class TitleIdSetting : public PlayFabLoginTest, public ::testing::WithParamInterface<TitleCase> {};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.label; }

// The form gives the client the game's title only when it has none, and with
// nothing remembered it sends nothing.
TEST_P(TitleIdSetting, IsSetOnlyWhenTheClientHasNone) {
  const TitleCase& c = GetParam();
  client().SetTitleId(c.before);
  PlaceForm();
  h->Frames(1);
  EXPECT_EQ(client().TitleId(), c.after);
  EXPECT_FALSE(client().HasPending());
  h->Frames(2);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_TRUE(h->log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Client, TitleIdSetting,
                         ::testing::Values(TitleCase{"Empty", "", "7A3F1"}, TitleCase{"AlreadySet", "B0B0B", "B0B0B"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(PlayFabLoginTest, TheServiceStartsWithTheDeploymentsTitle) { EXPECT_EQ(client().TitleId(), "7A3F1"); }

// One button serves both: a refused login registers the same data, then the form hides
// and remembers the address.
TEST_F(PlayFabLoginTest, ARefusedLoginRegistersTheSameData) {
  PlayFabLogin& login = PlaceForm();
  h->Frames(1);
  Type("ann@example.com", "secret-123", "ann_01");
  PressLogin();
  Settle();
  EXPECT_EQ(CountLog("Congratulations, you made your first successful API call!"), 1);
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("EMAIL"), "ann@example.com");
  EXPECT_EQ(login.username, "ann_01");
  EXPECT_TRUE(CanLogIn("ann@example.com", "secret-123"));
  // The typed user name went with the registration: it is taken now.
  auto taken = service().Register({title(), "other@example.com", "secret-456", std::string("ANN_01")});
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().code, backend::ErrorCode::UsernameNotAvailable);
}

TEST_F(PlayFabLoginTest, AnExistingAccountLogsInWithoutRegistering) {
  EnsureTitle();
  ASSERT_TRUE(service().Register({title(), "bo@example.com", "bo-password", std::nullopt}).ok());
  PlaceForm();
  h->Frames(1);
  Type("bo@example.com", "bo-password");
  PressLogin();
  Settle();
  EXPECT_EQ(CountLog("Congratulations, you made your first successful API call!"), 1);
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_EQ(h->log.At(engine::LogLevel::Error).size(), 0u);
}

struct RefusalCase {
  const char* label;
  std::string email, password;
};

class RefusedTwice : public PlayFabLoginTest, public ::testing::WithParamInterface<RefusalCase> {};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

// Login and registration both refused: one error line, the form stays, nothing is kept.
TEST_P(RefusedTwice, LeavesTheFormOpenAndRemembersNothing) {
  const RefusalCase& c = GetParam();
  EnsureTitle();
  ASSERT_TRUE(service().Register({title(), "taken@example.com", "right-password", std::nullopt}).ok());
  PlaceForm();
  h->Frames(1);
  Type(c.email, c.password);
  PressLogin();
  Settle();
  EXPECT_EQ(h->log.At(engine::LogLevel::Error).size(), 1u);
  EXPECT_FALSE(h->log.Contains("Congratulations, you made your first successful API call!"));
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_FALSE(PlayerPrefs::HasKey("EMAIL"));
}

INSTANTIATE_TEST_SUITE_P(Registration, RefusedTwice,
                         ::testing::Values(RefusalCase{"BadAddress", "not-an-address", "long-enough"},
                                           RefusalCase{"ShortPassword", "new@example.com", "123"},
                                           RefusalCase{"WrongPasswordOfTakenAddress", "taken@example.com",
                                                       "wrong-password"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(PlayFabLoginTest, EachFieldFeedsOnlyItsOwnText) {
  PlayFabLogin& login = PlaceForm();
  h->Frames(1);
  Field("EmailInput").SetText("me@example.com");
  Field("PasswordInput").SetText("first-pass");
  Field("PasswordInput").SetText("second-pass");
  EXPECT_EQ(login.userEmail, "me@example.com");
  EXPECT_EQ(login.userPassword.value, "second-pass");
  EXPECT_EQ(login.username, std::nullopt);
}

// The password never shows in reports or inspection, only whether there is one.
TEST_F(PlayFabLoginTest, ThePasswordFieldIsHiddenFromReports) {
  PlayFabLogin& login = PlaceForm();
  h->Frames(1);
  Field("PasswordInput").SetText("do-not-show-me");
  const engine::FieldInfo* field = engine::TypeRegistry::Instance().Find("PlayFabLogin")->FindField("userPassword");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->write(login), "<hidden>");
  bool reported = false;
  const nlohmann::json report = h->app().Report();
  for (const auto& object : report["objects"])
    for (const auto& component : object["components"])
      if (component["type"] == "PlayFabLogin") {
        reported = true;
        EXPECT_EQ(component["fields"]["userPassword"], "<hidden>");
        EXPECT_EQ(component.dump().find("do-not-show-me"), std::string::npos);
      }
  EXPECT_TRUE(reported);
}

// Without a secret service the remembered password reads as empty: the automatic
// login is refused, its registration too, and the store warns once.
TEST_F(PlayFabLoginTest, WithoutASecretServiceTheRememberedPasswordIsEmpty) {
  if (!std::getenv(kPrivateSessionChild)) return RunThisTestInChild(false);
  PlaceForm();
  h->Frames(1);
  Type("cy@example.com", "cy-password");
  PressLogin();
  Settle();
  ASSERT_FALSE(Panel().activeSelf());
  ASSERT_EQ(PlayerPrefs::GetString("EMAIL"), "cy@example.com");

  PlayFabLogin& again = PlaceForm();
  h->Frames(1);
  EXPECT_EQ(again.userEmail, "cy@example.com");
  EXPECT_EQ(again.userPassword.value, "");
  Settle();
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_EQ(h->log.At(engine::LogLevel::Error).size(), 1u) << "the refused registration";
  EXPECT_EQ(h->log.At(engine::LogLevel::Warning).size(), 1u) << "the store's one warning";
  for (const engine::LogLine& line : h->log.lines) EXPECT_EQ(line.text.find("cy-password"), std::string::npos);
  EXPECT_FALSE(vantor_test::AnyFileContains(h->dataDir(), "cy-password"));
}

// With a real secret service (a private D-Bus session and keyring), a login
// remembered once logs in again by itself when the form's scene restarts.
TEST_F(PlayFabLoginTest, ARememberedLoginHappensWithoutInput) {
  if (!std::getenv(kPrivateSessionChild)) return RunThisTestInChild(true);
  PlaceForm();
  h->Frames(1);
  Type("dee@example.com", "dee-Secret-99");
  PressLogin();
  Settle();
  ASSERT_FALSE(Panel().activeSelf());
  ASSERT_EQ(online().credentials().Read("PASSWORD"), "dee-Secret-99");

  h->log.Clear();
  PlayFabLogin& again = PlaceForm();
  ASSERT_TRUE(Panel().activeSelf());
  h->Frames(1);
  EXPECT_EQ(again.userPassword.value, "dee-Secret-99");
  Settle();
  EXPECT_FALSE(Panel().activeSelf()) << "logged in without any input";
  EXPECT_EQ(CountLog("Congratulations, you made your first successful API call!"), 1);
  EXPECT_TRUE(h->log.At(engine::LogLevel::Error).empty());
  EXPECT_TRUE(h->log.At(engine::LogLevel::Warning).empty());
  EXPECT_FALSE(vantor_test::AnyFileContains(h->dataDir(), "dee-Secret-99"));
  EXPECT_FALSE(vantor_test::AnyFileContains(std::getenv("HOME"), "dee-Secret-99"));
}

}  // namespace
}  // namespace vantor::testing
