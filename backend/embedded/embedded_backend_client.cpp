/*
 * Answers backend operations in-process. Each operation packs its request and callbacks into a
 * task, and Poll later runs the tasks in the order they were queued. A task calls the service
 * through Answer, which picks the callback. Logins and registrations first settle the title and,
 * on success, store the session that the other operations read when their own task runs, so a
 * successful login queued ahead of a leaderboard request already serves it within the same Poll.
 */
#include "backend/embedded/embedded_backend_client.h"

#include <exception>
#include <utility>

#include "backend/validation.h"

namespace backend {
namespace {

// Runs one service call and hands its outcome to the matching callback. A failing
// store becomes an error answer, never an exception in the game's frame.
template <class Result, class Call>
void Answer(Call call, const ResultCallback<Result>& onResult, const ErrorCallback& onError,
            const std::function<void(const Result&)>& onSuccess = {}) {
  // Starts empty because the outcome is built in one of two places: from the call, or from the
  // exception it threw. The callbacks run after the try block, so an exception thrown by a
  // callback is not mistaken for a failed request.
  std::optional<Outcome<Result>> outcome;
  try {
    outcome.emplace(call());
  } catch (const std::exception& error) {
    outcome.emplace(BackendError::Make(ErrorCode::InternalError, error.what()));
  }
  if (outcome->ok()) {
    // The session is stored before the caller hears of the success, so code in onResult already
    // finds IsLoggedIn() true for a non-empty ticket.
    if (onSuccess) onSuccess(outcome->value());
    if (onResult) onResult(outcome->value());
  } else if (onError) {
    onError(outcome->error());
  }
}

}  // namespace

EmbeddedBackendClient::EmbeddedBackendClient(const std::filesystem::path& file, ServiceOptions options)
    : service_(std::make_unique<Service>(file, std::move(options))) {}

EmbeddedBackendClient::~EmbeddedBackendClient() = default;

void EmbeddedBackendClient::Enqueue(std::function<void()> task) { queue_.push_back(std::move(task)); }

// Picks the request's own title or, when that is empty, the client's current one. It runs inside
// the task, so a SetTitleId made after the login request but before Poll still counts. A malformed
// id is returned unchanged, and the service call that follows has to answer for it.
std::string EmbeddedBackendClient::TitleForLogin(const std::string& requested) {
  std::string titleId = requested.empty() ? TitleId() : requested;
  // A valid title that is not there yet is this game's own: make it.
  if (validation::NormalizeTitleId(titleId)) service_->CreateTitle(titleId);
  return titleId;
}

void EmbeddedBackendClient::LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                                              ErrorCallback onError) {
  // The lambda is mutable because the task writes the settled title into its own copy of the
  // request. Capturing `this` works because the queue belongs to the client, so waiting tasks are
  // destroyed along with it.
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)]() mutable {
    Answer<LoginResult>(
        [&] {
          request.titleId = TitleForLogin(request.titleId);
          return service_->LoginWithCustomId(request);
        },
        onResult, onError, [this](const LoginResult& result) { KeepSession(result.sessionTicket, result.playerId); });
  });
}

void EmbeddedBackendClient::LoginWithEmail(LoginWithEmailRequest request, ResultCallback<LoginResult> onResult,
                                           ErrorCallback onError) {
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)]() mutable {
    Answer<LoginResult>(
        [&] {
          // Settling the title inside the guarded call means that an exception while creating it
          // reaches onError as InternalError.
          request.titleId = TitleForLogin(request.titleId);
          return service_->LoginWithEmail(request);
        },
        onResult, onError, [this](const LoginResult& result) { KeepSession(result.sessionTicket, result.playerId); });
  });
}

void EmbeddedBackendClient::Register(RegisterRequest request, ResultCallback<RegisterResult> onResult,
                                     ErrorCallback onError) {
  // Registration also logs the player in: its result carries a ticket, kept just as a login's is.
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)]() mutable {
    Answer<RegisterResult>(
        [&] {
          request.titleId = TitleForLogin(request.titleId);
          return service_->Register(request);
        },
        onResult, onError,
        [this](const RegisterResult& result) { KeepSession(result.sessionTicket, result.playerId); });
  });
}

void EmbeddedBackendClient::UpdateDisplayName(UpdateDisplayNameRequest request,
                                              ResultCallback<UpdateDisplayNameResult> onResult, ErrorCallback onError) {
  // The ticket is read when the task runs, not when it is queued. No login check is made here, so
  // before any login the service receives an empty ticket.
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)] {
    Answer<UpdateDisplayNameResult>([&] { return service_->UpdateDisplayName(SessionTicket(), request); }, onResult,
                                    onError);
  });
}

void EmbeddedBackendClient::UpdateStatistics(UpdateStatisticsRequest request,
                                             ResultCallback<UpdateStatisticsResult> onResult, ErrorCallback onError) {
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)] {
    Answer<UpdateStatisticsResult>([&] { return service_->UpdateStatistics(SessionTicket(), request); }, onResult,
                                   onError);
  });
}

void EmbeddedBackendClient::GetLeaderboard(GetLeaderboardRequest request, ResultCallback<GetLeaderboardResult> onResult,
                                           ErrorCallback onError) {
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)] {
    Answer<GetLeaderboardResult>([&] { return service_->GetLeaderboard(SessionTicket(), request); }, onResult, onError);
  });
}

void EmbeddedBackendClient::GetTitleData(GetTitleDataRequest request, ResultCallback<GetTitleDataResult> onResult,
                                         ErrorCallback onError) {
  Enqueue([this, request = std::move(request), onResult = std::move(onResult), onError = std::move(onError)] {
    Answer<GetTitleDataResult>([&] { return service_->GetTitleData(SessionTicket(), request); }, onResult, onError);
  });
}

void EmbeddedBackendClient::Poll() {
  if (queue_.empty()) return;
  // Swapping empties queue_ before any task runs. A callback that makes a new request then appends
  // to queue_ and not to the vector being walked, whose iterators could otherwise become invalid.
  std::vector<std::function<void()>> due;
  due.swap(queue_);
  for (std::function<void()>& task : due) task();
}

// Asked from inside a callback, this counts only requests made during the current Poll, as the
// running batch has already left the queue.
bool EmbeddedBackendClient::HasPending() const { return !queue_.empty(); }

}  // namespace backend
