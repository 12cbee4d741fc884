#pragma once

#include "backend/protocol.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/online/hidden_text.h"

#include <optional>
#include <string>

namespace backend {
struct BackendError;
}

/// The e-mail login form: one button logs in, or registers the same data when the
/// login is refused. Success hides the form and remembers the address (preference
/// "EMAIL") and the password (credential "PASSWORD"), after which the form logs in
/// by itself whenever its scene starts.
class PlayFabLogin : public engine::Behaviour {
 public:
  std::optional<std::string> userEmail;
  /// Never shown in reports.
  game::HiddenText userPassword;
  std::optional<std::string> username;
  engine::Ref<engine::GameObject> loginPanel;

  /// Gives the client the game's title id when it has none, then logs in with the
  /// remembered credentials when an address is remembered.
  void Start() override;

  /// Bound to the e-mail field.
  void GetUserEmail(std::string emailIn);
  /// Bound to the password field.
  void GetUserPassword(std::string passwordIn);
  /// Bound to the user-name field.
  void GetUsername(std::string usernameIn);
  /// Bound to the login button: sends the e-mail login with the typed texts.
  void OnClickLogin();

  /// Remembers the credentials and hides the form.
  void OnLoginSuccess(const backend::LoginResult& result);
  /// Registers the same data as a new account.
  void OnLoginFailure(const backend::BackendError& error);
  /// As OnLoginSuccess.
  void OnRegisterSuccess(const backend::RegisterResult& result);
  /// Logs the error's report at error level; the form stays open.
  void OnRegisterFailure(const backend::BackendError& error);

  static constexpr const char* kEmailKey = "EMAIL";
  static constexpr const char* kPasswordKey = "PASSWORD";

 private:
  void SendLogin();
  void Remember();
};
