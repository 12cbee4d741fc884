/*
 * Drives the e-mail login form through the shared backend client. Start or the button leads to
 * SendLogin; a failed login goes on to a registration with the same texts, and success of either
 * ends in Remember. Answers are delivered at the start of a later frame, so the handlers read the
 * form's fields as they are then.
 */
#include "game/online/play_fab_login.h"

#include "backend/backend_error.h"
#include "engine/core/debug.h"
#include "engine/platform/player_prefs.h"
#include "game/online/online_service.h"

#include <utility>

using engine::Debug;

namespace {

// Looks the service up anew at each use and logs its absence here, so callers only have to return
// on null.
game::OnlineService* Online() {
  game::OnlineService* online = game::OnlineService::Current();
  if (!online) Debug::LogWarning("No game backend service is installed; the request is skipped");
  return online;
}

// Answers may come after a scene load has destroyed the form; they are then dropped.
template <class Arg>
std::function<void(const Arg&)> To(PlayFabLogin* self, void (PlayFabLogin::*handler)(const Arg&)) {
  // Arg comes from the handler's signature, so one helper serves both results and errors.
  return [ref = engine::Ref<PlayFabLogin>(self), handler](const Arg& arg) {
    if (PlayFabLogin* target = ref.get()) (target->*handler)(arg);
  };
}

}  // namespace

void PlayFabLogin::Start() {
  game::OnlineService* online = Online();
  if (!online) return;
  // Install has already given the client its title id; this fills in an empty one and leaves any
  // other in place.
  if (online->client().TitleId().empty()) online->client().SetTitleId(online->titleIdSetting());
  // A remembered address marks an earlier success; without one the form waits for the button.
  if (!engine::PlayerPrefs::HasKey(kEmailKey)) return;
  userEmail = engine::PlayerPrefs::GetString(kEmailKey);
  // A password missing from the store becomes an empty text, and the login is still sent.
  userPassword.value = online->credentials().Read(kPasswordKey).value_or("");
  SendLogin();
}

void PlayFabLogin::GetUserEmail(std::string emailIn) { userEmail = std::move(emailIn); }

void PlayFabLogin::GetUserPassword(std::string passwordIn) { userPassword.value = std::move(passwordIn); }

void PlayFabLogin::GetUsername(std::string usernameIn) { username = std::move(usernameIn); }

void PlayFabLogin::OnClickLogin() { SendLogin(); }

void PlayFabLogin::SendLogin() {
  game::OnlineService* online = Online();
  if (!online) return;
  backend::LoginWithEmailRequest request;
  request.email = userEmail.value_or("");
  request.password = userPassword.value.value_or("");
  online->client().LoginWithEmail(std::move(request), To(this, &PlayFabLogin::OnLoginSuccess),
                                  To(this, &PlayFabLogin::OnLoginFailure));
}

void PlayFabLogin::OnLoginSuccess(const backend::LoginResult&) { Remember(); }

void PlayFabLogin::OnRegisterSuccess(const backend::RegisterResult&) { Remember(); }

// Shared end of login and registration, so a new account is remembered like an old one. Start
// reads both values back under the same keys.
void PlayFabLogin::Remember() {
  Debug::Log("Congratulations, you made your first successful API call!");
  engine::PlayerPrefs::SetString(kEmailKey, userEmail.value_or(""));
  if (game::OnlineService* online = Online())
    online->credentials().Store(kPasswordKey, userPassword.value.value_or(""));
  if (loginPanel) loginPanel->SetActive(false);
}

void PlayFabLogin::OnLoginFailure(const backend::BackendError&) {
  game::OnlineService* online = Online();
  if (!online) return;
  backend::RegisterRequest request;
  request.email = userEmail.value_or("");
  request.password = userPassword.value.value_or("");
  // Passed on as an optional: a user name never entered stays absent, while a missing address or
  // password becomes an empty text.
  request.username = username;
  online->client().Register(std::move(request), To(this, &PlayFabLogin::OnRegisterSuccess),
                            To(this, &PlayFabLogin::OnRegisterFailure));
}

void PlayFabLogin::OnRegisterFailure(const backend::BackendError& error) { Debug::LogError(error.Report()); }
