/*
 * Runs the device login and the requests that follow from it. Start logs in; OnLoginSuccess sets
 * _hasLoggedIn, opens the leaderboard or the name window, and asks for the rows and the title data
 * at once, without waiting for a name. Each request takes the client from the service and returns;
 * its answer comes later through a callback, and those made by To and ToError do nothing once the
 * component is gone.
 */
#include "game/online/playfab_manager.h"

#include "backend/backend_error.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/serial/instantiate.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/number_format.h"
#include "game/online/online_service.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using engine::Debug;

namespace {

// The labels a row shows, in hierarchy order: the row's own first, then its
// descendants depth first, leaving out objects switched off inside the row. The
// row's place outside (a hidden window) does not matter: rows are filled while
// the leaderboard window may still be hidden behind the name window.
void CollectLabels(engine::GameObject& go, std::vector<engine::Text*>& out) {
  // The check covers the row itself too: a row switched off yields no labels, and OnLeaderboardGet
  // then logs the template error.
  if (!go.activeSelf()) return;
  for (engine::Text* text : go.GetComponents<engine::Text>()) out.push_back(text);
  for (engine::Transform* child : go.transform().children()) CollectLabels(child->gameObject(), out);
}

// Answers may come after a scene load has destroyed the component; they are then dropped.
template <class Result>
backend::ResultCallback<Result> To(PlayfabManager* self, void (PlayfabManager::*handler)(const Result&)) {
  return [ref = engine::Ref<PlayfabManager>(self), handler](const Result& result) {
    if (PlayfabManager* target = ref.get()) (target->*handler)(result);
  };
}

backend::ErrorCallback ToError(PlayfabManager* self) {
  return [ref = engine::Ref<PlayfabManager>(self)](const backend::BackendError& error) {
    if (PlayfabManager* target = ref.get()) target->OnError(error);
  };
}

// Requests start here, so a missing service is logged in one place and the caller just returns on
// null. The client belongs to the service; the pointer is used within the call and not kept.
backend::BackendClient* Client() {
  game::OnlineService* online = game::OnlineService::Current();
  if (!online) {
    Debug::LogWarning("No game backend service is installed; the request is skipped");
    return nullptr;
  }
  return &online->client();
}

}  // namespace

void PlayfabManager::Start() { login(); }

void PlayfabManager::login() {
  backend::BackendClient* client = Client();
  if (!client) return;
  backend::LoginWithCustomIdRequest request;
  // Current() needs no check of its own: Client() has just returned non-null, which it does only
  // when a service is installed.
  request.customId = game::OnlineService::Current()->deviceId();
  request.createAccount = true;
  // OnLoginSuccess needs the profile to tell a player who has a display name from one who has yet
  // to choose it.
  request.infoRequest.getPlayerProfile = true;
  client->LoginWithCustomId(std::move(request), To(this, &PlayfabManager::OnLoginSuccess), ToError(this));
}

void PlayfabManager::OnLoginSuccess(const backend::LoginResult& result) {
  Debug::Log("Successfull login / acount create");
  // Set before anything else is requested; from here on SendLeaderBoard lets scores through.
  _hasLoggedIn = true;
  Debug::Log("Bool T Set to True");
  const auto& profile = result.infoResultPayload.playerProfile;
  // A missing profile counts like a missing name: both lead to the name window.
  if (profile && profile->displayName) {
    if (leaderboardWindow) leaderboardWindow->SetActive(true);
  } else if (nameWindow) {
    nameWindow->SetActive(true);
  }
  GetLeaderbard();
  GetTitleData();
}

void PlayfabManager::SubmitNameButton() {
  backend::BackendClient* client = Client();
  if (!client) return;
  backend::UpdateDisplayNameRequest request;
  request.displayName = inputName ? inputName->text : std::string();
  client->UpdateDisplayName(std::move(request), To(this, &PlayfabManager::OnDisplayNameUpdate), ToError(this));
  // Hidden without waiting for the answer; the leaderboard window opens only in
  // OnDisplayNameUpdate, once the name is accepted.
  if (nameWindow) nameWindow->SetActive(false);
}

void PlayfabManager::OnDisplayNameUpdate(const backend::UpdateDisplayNameResult&) {
  Debug::Log("Updated Display Name!");
  if (leaderboardWindow) leaderboardWindow->SetActive(true);
}

void PlayfabManager::SendLeaderBoard(std::int32_t score) {
  Debug::Log("Writing Score to Leaderboard if T = True");
  // A score that comes before the login's answer is dropped, not queued for later.
  if (!_hasLoggedIn) {
    Debug::Log("T Bool is NOT True - aboring score submission");
    return;
  }
  Debug::Log("T = True");
  backend::BackendClient* client = Client();
  if (!client) return;
  backend::UpdateStatisticsRequest request;
  request.statistics.push_back({kStatisticName, score});
  // The success handler only logs and touches no member, so it needs no Ref. It does not ask for
  // the board again: rows already shown keep their values until the next GetLeaderbard.
  client->UpdateStatistics(
      std::move(request), [](const backend::UpdateStatisticsResult&) { Debug::Log("Succesful Leaderboard send"); },
      ToError(this));
}

void PlayfabManager::GetLeaderbard() {
  backend::BackendClient* client = Client();
  if (!client) return;
  backend::GetLeaderboardRequest request;
  request.statisticName = kStatisticName;
  request.startPosition = 0;
  request.maxResultsCount = kMaxResults;
  client->GetLeaderboard(std::move(request), To(this, &PlayfabManager::OnLeaderboardGet), ToError(this));
}

void PlayfabManager::OnLeaderboardGet(const backend::GetLeaderboardResult& result) {
  // Set on every answer, so the note goes away again when a later answer brings entries.
  if (engine::GameObject* note = emptyNote.get()) note->SetActive(result.leaderboard.empty());
  // Old rows go first, so a repeated request replaces the list instead of adding to it.
  if (rowsParent)
    for (engine::Transform* row : rowsParent->children()) engine::Destroy(&row->gameObject());
  for (const backend::LeaderboardEntry& entry : result.leaderboard) {
    // Without a template or a parent no row is made, but the entry is still logged below.
    if (rowTemplate && rowsParent) {
      engine::GameObject* row = engine::Instantiate(rowTemplate.get(), rowsParent.get());
      std::vector<engine::Text*> labels;
      if (row) CollectLabels(*row, labels);
      // A failed Instantiate ends here as well, since labels then stays empty. The check guards
      // the three indexed writes below.
      if (labels.size() < 3) {
        Debug::LogError("Leaderboard row template needs three active text labels (place, name, score)");
      } else {
        // Positions count from 0 and places from 1: position 0 shows "1", position 7 shows "8".
        // Widening before the addition keeps the largest 32-bit position from overflowing. The log
        // line below prints the position unshifted.
        labels[0]->text = std::to_string(static_cast<std::int64_t>(entry.position) + 1);
        labels[1]->text = entry.displayName.value_or("");
        labels[2]->text = game::NumberFormat::N0(entry.statValue);
      }
    }
    Debug::Log(fmt::format("PLACE: {} | ID: {} | VALUE {}", entry.position, entry.playerId, entry.statValue));
  }
}

void PlayfabManager::GetTitleData() {
  backend::BackendClient* client = Client();
  if (!client) return;
  client->GetTitleData({}, To(this, &PlayfabManager::OnTitleDataReceived), ToError(this));
}

void PlayfabManager::OnTitleDataReceived(const backend::GetTitleDataResult& result) {
  const auto message = result.data.find("Message");
  if (message == result.data.end()) {
    Debug::Log("No Message");
    return;
  }
  // Reached only when the key exists; without it the label keeps the text it had.
  if (messageText) messageText->text = message->second;
}

// Changes no state: _hasLoggedIn keeps its value, so a failed leaderboard request does not stop
// later score submissions.
void PlayfabManager::OnError(const backend::BackendError& error) {
  Debug::Log("Error while logging in or creating account");
  Debug::Log(error.Report());
}

void PlayfabManager::GetLevel() {}

void PlayfabManager::SaveLevel() {}
