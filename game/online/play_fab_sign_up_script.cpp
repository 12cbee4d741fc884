#include "game/online/play_fab_sign_up_script.h"

#include "backend/backend_error.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/online_service.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <utility>

using engine::Debug;

namespace {

// What the player typed where `label` shows it. A password field's label shows one
// '*' per character, so the typed text comes from the field the label belongs to.
std::string TypedText(const engine::Text* label) {
  if (!label) return {};
  for (engine::Transform* t = &label->transform(); t; t = t->parent())
    if (const auto* field = t->gameObject().GetComponent<engine::InputField>(); field && field->textComponent == label)
      return field->text;
  return label->text;
}

}  // namespace

void PlayFabSignUpScript::Register() {
  game::OnlineService* online = game::OnlineService::Current();
  if (!online) {
    Debug::LogWarning("No game backend service is installed; the request is skipped");
    return;
  }
  backend::RegisterRequest request;
  request.username = TypedText(username.get());
  request.email = TypedText(userEmail.get());
  request.password = Encrypt(TypedText(userPassword.get()));
  engine::Ref<PlayFabSignUpScript> self(this);
  online->client().Register(
      std::move(request),
      [self](const backend::RegisterResult& result) {
        if (self) self->OnRegisterRequestSuccess(result);
      },
      [self](const backend::BackendError& error) {
        if (self) self->OnRegisterFailure(error);
      });
}

std::string PlayFabSignUpScript::Encrypt(const std::string& pw) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(pw.data(), pw.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16)
    throw std::runtime_error("MD5 is not available from OpenSSL");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

void PlayFabSignUpScript::OnRegisterRequestSuccess(const backend::RegisterResult&) { Debug::Log("User Registered"); }

void PlayFabSignUpScript::OnRegisterFailure(const backend::BackendError&) { Debug::Log("Registration Failed"); }
