/*
 * Checks the sign-up form from the typed text to the account on the backend. The digest function
 * is tested alone first; the form tests then fill the fields, press the button and let the backend
 * answer, and look at the log, the panel and the service's own accounts. Encrypt is used again
 * there to work out the password that the backend should hold.
 */
#include "game/online/play_fab_sign_up_script.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "tests/game/online/online_fixture.h"

namespace vantor::testing {
namespace {

// The text is a std::string because one case holds a zero byte: built with an explicit length of
// 3, it keeps the byte after the zero, which a plain C string would lose.
struct DigestCase {
  std::string text;
  std::string md5;
};

TEST(PlayFabSignUpScriptEncrypt, IsTheLowercaseHexMd5OfTheUtf8Text) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"pässwörd ✓", "424f0acb4def3f5d2db59084752ce66d"},
      {"Password", "dc547429a2caec3fe0922d121aeb47e3"},
      {"password", "5f933566e6a228758725650790720349"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const DigestCase& c : cases) EXPECT_EQ(PlayFabSignUpScript::Encrypt(c.text), c.md5) << c.text;
  // Letter case must survive into the digest; folding it first would make these two passwords
  // equal.
  EXPECT_NE(PlayFabSignUpScript::Encrypt("Password"), PlayFabSignUpScript::Encrypt("password"));
}

class PlayFabSignUpScriptTest : public OnlineTest {
 protected:
  PlayFabSignUpScript& PlaceForm() {
    EXPECT_TRUE(Place("SignUpForm", "form"));
    PlayFabSignUpScript* script = h->Find("form")->GetComponent<PlayFabSignUpScript>();
    EXPECT_NE(script, nullptr);
    return *script;
  }
  void Type(const std::string& field, const std::string& text) {
    h->Find(field)->GetComponent<engine::InputField>()->SetText(text);
  }
  // Fills the whole form, presses the button and waits for the answer, so a caller can check
  // results at once. It can be called again on the same form, since each call overwrites all three
  // fields.
  void SignUp(const std::string& username, const std::string& email, const std::string& password) {
    Type("UsernameInput", username);
    Type("EmailInput", email);
    Type("PasswordInput", password);
    h->Frames(1);  // the labels show what was typed
    h->Find("SignUpButton")->GetComponent<engine::Button>()->Press();
    Settle();
  }
};

// The account's password on the backend is the digest of what was typed, not the
// typed text and not the asterisks that the password field shows.
TEST_F(PlayFabSignUpScriptTest, RegistersWithTheDigestOfTheTypedPassword) {
  PlaceForm();
  h->Frames(1);
  SignUp("eve_7", "eve@example.com", "eve-Pass-1");
  EXPECT_EQ(CountLog("User Registered"), 1);
  EXPECT_TRUE(service().LoginWithEmail({title(), "eve@example.com", PlayFabSignUpScript::Encrypt("eve-Pass-1")}).ok());
  EXPECT_FALSE(service().LoginWithEmail({title(), "eve@example.com", "eve-Pass-1"}).ok());
  // The typed password has ten characters, so a field that masks it shows ten asterisks; their
  // digest must not open the account.
  EXPECT_FALSE(service().LoginWithEmail({title(), "eve@example.com", PlayFabSignUpScript::Encrypt("**********")}).ok());
  // The address is new, so the refusal can only come from the user name, which proves that the
  // name was registered too.
  auto taken = service().Register({title(), "x@example.com", "whatever-1", std::string("eve_7")});
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().code, backend::ErrorCode::UsernameNotAvailable);
  // Unlike the login form, signing up does not remember the address.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("EMAIL"));
}

TEST_F(PlayFabSignUpScriptTest, ARefusedSignUpLogsAndKeepsTheForm) {
  PlaceForm();
  h->Frames(1);
  SignUp("fay", "fay@example.com", "fay-Pass-1");
  ASSERT_EQ(CountLog("User Registered"), 1);
  // Name and password differ from the first sign-up, which leaves the address as the only clash.
  SignUp("fay2", "fay@example.com", "other-Pass");  // the address is taken
  EXPECT_EQ(CountLog("Registration Failed"), 1);
  EXPECT_TRUE(h->Find("SignUpPanel")->activeSelf());
  EXPECT_EQ(h->Find("EmailInput")->GetComponent<engine::InputField>()->text, "fay@example.com");
}

}  // namespace
}  // namespace vantor::testing
