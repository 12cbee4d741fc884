/*
 * Wraps another client and remembers the last successful custom-id login, so that repeating it is
 * answered without a new request. Such answers wait in ready_ until Poll delivers them, while
 * other calls go to inner_. A successful email login or registration drops the kept login, and so
 * does a NotAuthenticated error from the calls wrapped by Watching.
 */
#include "backend/session_keeping_client.h"

#include <utility>

namespace backend {

SessionKeepingClient::SessionKeepingClient(std::unique_ptr<BackendClient> inner) : inner_(std::move(inner)) {
  SetTitleId(inner_->TitleId());
}

void SessionKeepingClient::LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                                             ErrorCallback onError) {
  // Filled in before the comparison, so an empty title and the same title spelled out match one
  // kept login.
  if (request.titleId.empty()) request.titleId = TitleId();
  if (kept_ && kept_->titleId == request.titleId && kept_->customId == request.customId) {
    // A copy, because kept_ may be reset before Poll delivers the answer. The session needs no
    // renewal here: each login that replaces it also replaces or clears kept_.
    LoginResult answer = kept_->result;
    answer.newlyCreated = false;  // made by the first login, not by this one
    ready_.push_back([onResult = std::move(onResult), answer = std::move(answer)] {
      if (onResult) onResult(answer);
    });
    return;
  }
  // Dropped before the request goes out, so if this login fails, the next attempt reaches inner_
  // even for the earlier id.
  kept_.reset();
  // The request is copied, not moved: argument order is unspecified, and a move could empty the
  // ids before the lambda captures them.
  inner_->LoginWithCustomId(
      request,
      [this, titleId = request.titleId, customId = request.customId,
       onResult = std::move(onResult)](const LoginResult& result) {
        // Stored before onResult runs, so a callback that logs in again with the same ids is
        // already answered from here.
        kept_ = KeptLogin{titleId, customId, result};
        KeepSession(result.sessionTicket, result.playerId);
        if (onResult) onResult(result);
      },
      std::move(onError));
}

// Wraps the success callback of logins that are not kept. Clearing happens only on success, so a
// failed email login or registration leaves the kept custom-id login usable.
template <class Result>
ResultCallback<Result> SessionKeepingClient::Replacing(ResultCallback<Result> onResult) {
  return [this, onResult = std::move(onResult)](const Result& result) {
    kept_.reset();
    KeepSession(result.sessionTicket, result.playerId);
    if (onResult) onResult(result);
  };
}

void SessionKeepingClient::LoginWithEmail(LoginWithEmailRequest request, ResultCallback<LoginResult> onResult,
                                          ErrorCallback onError) {
  if (request.titleId.empty()) request.titleId = TitleId();
  inner_->LoginWithEmail(std::move(request), Replacing(std::move(onResult)), std::move(onError));
}

void SessionKeepingClient::Register(RegisterRequest request, ResultCallback<RegisterResult> onResult,
                                    ErrorCallback onError) {
  if (request.titleId.empty()) request.titleId = TitleId();
  inner_->Register(std::move(request), Replacing(std::move(onResult)), std::move(onError));
}

ErrorCallback SessionKeepingClient::Watching(ErrorCallback onError) {
  return [this, onError = std::move(onError)](const BackendError& error) {
    // Cleared before onError runs, so a handler that logs in again at once gets a real login
    // instead of the rejected ticket. Other errors leave kept_ alone.
    if (error.code == ErrorCode::NotAuthenticated) kept_.reset();
    if (onError) onError(error);
  };
}

void SessionKeepingClient::UpdateDisplayName(UpdateDisplayNameRequest request,
                                             ResultCallback<UpdateDisplayNameResult> onResult, ErrorCallback onError) {
  inner_->UpdateDisplayName(
      std::move(request),
      [this, onResult = std::move(onResult)](const UpdateDisplayNameResult& result) {
        // The kept answer carries a copy of the profile; without this update a repeated login
        // would report the old name. The profile may be absent, and then there is nothing to
        // change.
        if (kept_) {
          auto& profile = kept_->result.infoResultPayload.playerProfile;
          if (profile) profile->displayName = result.displayName;
        }
        if (onResult) onResult(result);
      },
      Watching(std::move(onError)));
}

void SessionKeepingClient::UpdateStatistics(UpdateStatisticsRequest request,
                                            ResultCallback<UpdateStatisticsResult> onResult, ErrorCallback onError) {
  inner_->UpdateStatistics(std::move(request), std::move(onResult), Watching(std::move(onError)));
}

void SessionKeepingClient::GetLeaderboard(GetLeaderboardRequest request, ResultCallback<GetLeaderboardResult> onResult,
                                          ErrorCallback onError) {
  inner_->GetLeaderboard(std::move(request), std::move(onResult), Watching(std::move(onError)));
}

void SessionKeepingClient::GetTitleData(GetTitleDataRequest request, ResultCallback<GetTitleDataResult> onResult,
                                        ErrorCallback onError) {
  inner_->GetTitleData(std::move(request), std::move(onResult), Watching(std::move(onError)));
}

void SessionKeepingClient::Poll() {
  // Runs first, so a kept answer queued by a callback during this call is still delivered below in
  // the same Poll.
  inner_->Poll();
  if (ready_.empty()) return;  // most frames: nothing to hand out, nothing to allocate
  // Only what was ready before this Poll: an answer that asks again waits for the next frame.
  std::deque<std::function<void()>> due;
  // The swap also leaves the loop with a queue of its own, so callbacks may push to ready_ without
  // invalidating its iterators.
  due.swap(ready_);
  for (auto& deliver : due) deliver();
}

// Queued answers count as pending too; a caller that polls only while something is pending would
// otherwise never receive them.
bool SessionKeepingClient::HasPending() const { return inner_->HasPending() || !ready_.empty(); }

}  // namespace backend
