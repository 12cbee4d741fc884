#pragma once

#include "backend/protocol.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace backend {
struct BackendError;
}
namespace engine {
class Text;
}

/// The sign-up form: registers an account from what the player typed where the
/// three labels show it (for a label of an input field, the field's own text, since
/// a password field's label shows only asterisks), sending the MD5 digest of the
/// password in place of the password.
class PlayFabSignUpScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> username;
  engine::Ref<engine::Text> userEmail;
  engine::Ref<engine::Text> userPassword;

  /// Bound to the sign-up button: sends the registration.
  void Register();
  /// The lowercase hexadecimal MD5 digest of `pw`'s UTF-8 bytes (32 characters).
  static std::string Encrypt(const std::string& pw);

  /// Logs "User Registered".
  void OnRegisterRequestSuccess(const backend::RegisterResult& result);
  /// Logs "Registration Failed".
  void OnRegisterFailure(const backend::BackendError& error);
};
