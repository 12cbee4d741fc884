/*
 * Describes the three online components to the type registry, pairing a text name with each listed
 * member pointer. The names are plain strings, so renaming a C++ member does not rename its entry,
 * and a new member stays unknown to the registry until it is added here. The handlers for backend
 * answers are left out, as the components pass those to the client directly.
 */
#include "game/online/register_online_types.h"

#include "engine/serial/type_registry.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/play_fab_login.h"
#include "game/online/play_fab_sign_up_script.h"
#include "game/online/playfab_manager.h"

namespace game {

void RegisterOnlineTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  // Registered with ScoreSubmitter as its base, the class it derives from, where the other two
  // name Behaviour. _hasLoggedIn goes in through Working and not Field: it is state that
  // OnLoginSuccess sets during play.
  r.Add<PlayfabManager, ScoreSubmitter>("PlayfabManager")
      .Field("nameWindow", &PlayfabManager::nameWindow)
      .Field("leaderboardWindow", &PlayfabManager::leaderboardWindow)
      .Field("inputName", &PlayfabManager::inputName)
      .Field("rowTemplate", &PlayfabManager::rowTemplate)
      .Field("rowsParent", &PlayfabManager::rowsParent)
      .Field("emptyNote", &PlayfabManager::emptyNote)
      .Field("messageText", &PlayfabManager::messageText)
      .Working("_hasLoggedIn", &PlayfabManager::_hasLoggedIn)
      .Method("login", &PlayfabManager::login)
      .Method("SendLeaderBoard", &PlayfabManager::SendLeaderBoard)
      .Method("GetLeaderbard", &PlayfabManager::GetLeaderbard)
      .Method("GetTitleData", &PlayfabManager::GetTitleData)
      .Method("SubmitNameButton", &PlayfabManager::SubmitNameButton)
      .Method("GetLevel", &PlayfabManager::GetLevel)
      .Method("SaveLevel", &PlayfabManager::SaveLevel);
  // userPassword is a HiddenText, whose codec reads a text but writes only "<hidden>" or null.
  r.Add<PlayFabLogin, engine::Behaviour>("PlayFabLogin")
      .Field("userEmail", &PlayFabLogin::userEmail)
      .Field("userPassword", &PlayFabLogin::userPassword)
      .Field("username", &PlayFabLogin::username)
      .Field("loginPanel", &PlayFabLogin::loginPanel)
      .Method("GetUserEmail", &PlayFabLogin::GetUserEmail)
      .Method("GetUserPassword", &PlayFabLogin::GetUserPassword)
      .Method("GetUsername", &PlayFabLogin::GetUsername)
      .Method("OnClickLogin", &PlayFabLogin::OnClickLogin);
  // These three fields refer to Text labels, unlike the fields of the same names in PlayFabLogin,
  // which hold the texts themselves.
  r.Add<PlayFabSignUpScript, engine::Behaviour>("PlayFabSignUpScript")
      .Field("username", &PlayFabSignUpScript::username)
      .Field("userEmail", &PlayFabSignUpScript::userEmail)
      .Field("userPassword", &PlayFabSignUpScript::userPassword)
      .Method("Register", &PlayFabSignUpScript::Register);
}

}  // namespace game
