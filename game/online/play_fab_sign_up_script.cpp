/*
 * Sends one registration for each call of Register, built from the form's three labels. TypedText
 * finds the text behind each label, Encrypt replaces the password by its digest, and the answer
 * only writes a log line, leaving the form as it was. The callbacks hold a Ref, so an answer that
 * comes after the component is gone does nothing.
 */
#include "game/online/play_fab_sign_up_script.h"

#include "backend/backend_error.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/online_service.h"

#include <md5.h>

#include <stdexcept>
#include <utility>

using engine::Debug;

namespace {

// What the player typed where `label` shows it. A password field's label shows one
// '*' per character, so the typed text comes from the field the label belongs to.
std::string TypedText(const engine::Text* label) {
  if (!label) return {};
  // Climbs from the label through its parents. A field counts only when its textComponent is this
  // very label, so another label under the same field does not get the typed text.
  for (engine::Transform* t = &label->transform(); t; t = t->parent())
    if (const auto* field = t->gameObject().GetComponent<engine::InputField>(); field && field->textComponent == label)
      return field->text;
  // No field claims the label, so what it shows is the text itself.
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
  // libmd writes the digest as 32 lowercase hex digits.
  char hex[MD5_DIGEST_STRING_LENGTH];
  // The buffer has room for the 32 digits and the closing zero that MD5Data writes, so it converts
  // straight to a string.
  MD5Data(reinterpret_cast<const uint8_t*>(pw.data()), pw.size(), hex);
  return hex;
}

void PlayFabSignUpScript::OnRegisterRequestSuccess(const backend::RegisterResult&) { Debug::Log("User Registered"); }

void PlayFabSignUpScript::OnRegisterFailure(const backend::BackendError&) { Debug::Log("Registration Failed"); }
