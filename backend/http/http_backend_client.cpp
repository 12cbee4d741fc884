/*
 * Carries backend operations over HTTP as JSON posts. The public methods hand their requests to
 * Call, which either queues a refusal in ready_ when a needed session is absent, or sends the body
 * with a completion that decodes the answer. Poll gathers refusals and transport results into one
 * list and then runs it. Login and registration answers store the ticket that later calls send in
 * their Authorization header.
 */
#include "backend/http/http_backend_client.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "backend/http/http_transport.h"
#include "backend/protocol_json.h"

namespace backend {
namespace {

// An error answer that did not come as our JSON (a proxy, a crashed handler).
BackendError ErrorFromStatus(long status) {
  // Stays in force for a status not tested below, such as 302 or 418. The tests do not overlap, so
  // their order is free. A 503 becomes InternalError, while the error's status field still says
  // 503.
  ErrorCode code = ErrorCode::InvalidResponse;
  if (status == 400) code = ErrorCode::InvalidParams;
  if (status == 401) code = ErrorCode::NotAuthenticated;
  if (status == 403) code = ErrorCode::NotAuthorized;
  if (status == 404) code = ErrorCode::NotFound;
  if (status == 413) code = ErrorCode::RequestTooLarge;
  if (status == 429) code = ErrorCode::TooManyRequests;
  if (status >= 500) code = ErrorCode::InternalError;
  return BackendError{code, "the server answered HTTP " + std::to_string(status), static_cast<int>(status)};
}

}  // namespace

// Every trailing slash is dropped, so a base ending in "//" loses both. Send joins base and path
// directly, which means that a path must bring its own leading slash.
HttpBackendClient::HttpBackendClient(std::string baseUrl, HttpClientOptions options)
    : baseUrl_(std::move(baseUrl)), transport_(std::make_unique<HttpTransport>(options)) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

HttpBackendClient::~HttpBackendClient() = default;

void HttpBackendClient::Send(const char* path, std::string body, bool authenticated, Completion completion) {
  HttpTransport::Headers headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  // The ticket is copied into the header now, so a login that completes later does not change a
  // request already sent.
  if (authenticated) headers.emplace_back("Authorization", "Bearer " + SessionTicket());
  transport_->Post(baseUrl_ + path, std::move(body), headers, std::move(completion));
}

// The common route of all operations: `authenticated` demands a session and sends its ticket,
// `keepsSession` stores the one found in the answer.
template <class Result, class Request>
void HttpBackendClient::Call(const char* path, const Request& request, bool authenticated,
                             ResultCallback<Result> onResult, ErrorCallback onError, bool keepsSession) {
  // Holds its own copy of onError, since the refusal or completion using it runs after Call has
  // returned.
  auto fail = [onError](const BackendError& error) {
    if (onError) onError(error);
  };
  // The refusal goes through ready_ because callbacks may run only inside Poll. A login still in
  // flight does not count, so operations that need a session belong in its onResult or later.
  if (authenticated && !IsLoggedIn()) {
    ready_.push_back(
        [fail] { fail(BackendError::Make(ErrorCode::NotAuthenticated, "log in before calling this operation")); });
    return;
  }
  // dump would throw on invalid UTF-8 in the request's texts; the replace handler substitutes
  // U+FFFD instead.
  std::string body = ToJson(request).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Send(path, std::move(body), authenticated, [this, fail, onResult, keepsSession](const HttpReply& reply) {
    // This comes first because a failed transfer has no HTTP answer to interpret, hence status 0.
    if (!reply.transportError.empty()) {
      fail(BackendError{ErrorCode::ConnectionError, reply.transportError, 0});
      return;
    }
    // A body that is not JSON gives a discarded value instead of an exception. With an error
    // status it fails the is_object test and the status alone decides; with 200 it ends as
    // InvalidResponse.
    nlohmann::json json = nlohmann::json::parse(reply.body, nullptr, false);
    int status = static_cast<int>(reply.status);
    if (reply.status != 200) {
      if (json.is_object() && json.contains("error")) {
        try {
          fail(ErrorFromJson(json, status));
          return;
        } catch (const ProtocolError&) {
          // Not our error shape: fall back to the status alone.
        }
      }
      fail(ErrorFromStatus(reply.status));
      return;
    }
    std::optional<Result> result;
    try {
      if (json.is_discarded()) throw ProtocolError("the answer is not JSON");
      result = FromJson<Result>(json);
    } catch (const ProtocolError& error) {
      fail(BackendError{ErrorCode::InvalidResponse, error.what(), status});
      return;
    }
    // Only result types with a sessionTicket member compile the storing branch. It runs before
    // onResult, so that callback can start authenticated operations at once.
    if constexpr (requires { result->sessionTicket; }) {
      if (keepsSession) KeepSession(result->sessionTicket, result->playerId);
    } else {
      static_cast<void>(this);  // answers without a ticket keep no session
      static_cast<void>(keepsSession);
    }
    if (onResult) onResult(*result);
  });
}

void HttpBackendClient::LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                                          ErrorCallback onError) {
  // The title is fixed when the login is requested, so SetTitleId has to be called beforehand.
  if (request.titleId.empty()) request.titleId = TitleId();
  Call<LoginResult>(paths::kLoginWithCustomId, request, false, std::move(onResult), std::move(onError), true);
}

void HttpBackendClient::LoginWithEmail(LoginWithEmailRequest request, ResultCallback<LoginResult> onResult,
                                       ErrorCallback onError) {
  if (request.titleId.empty()) request.titleId = TitleId();
  Call<LoginResult>(paths::kLoginWithEmail, request, false, std::move(onResult), std::move(onError), true);
}

void HttpBackendClient::Register(RegisterRequest request, ResultCallback<RegisterResult> onResult,
                                 ErrorCallback onError) {
  if (request.titleId.empty()) request.titleId = TitleId();
  Call<RegisterResult>(paths::kRegister, request, false, std::move(onResult), std::move(onError), true);
}

void HttpBackendClient::UpdateDisplayName(UpdateDisplayNameRequest request,
                                          ResultCallback<UpdateDisplayNameResult> onResult, ErrorCallback onError) {
  // The flags ask for a session and keep none from the answer, as in the three operations below.
  Call<UpdateDisplayNameResult>(paths::kUpdateDisplayName, request, true, std::move(onResult), std::move(onError),
                                false);
}

void HttpBackendClient::UpdateStatistics(UpdateStatisticsRequest request,
                                         ResultCallback<UpdateStatisticsResult> onResult, ErrorCallback onError) {
  Call<UpdateStatisticsResult>(paths::kUpdateStatistics, request, true, std::move(onResult), std::move(onError), false);
}

void HttpBackendClient::GetLeaderboard(GetLeaderboardRequest request, ResultCallback<GetLeaderboardResult> onResult,
                                       ErrorCallback onError) {
  Call<GetLeaderboardResult>(paths::kGetLeaderboard, request, true, std::move(onResult), std::move(onError), false);
}

void HttpBackendClient::GetTitleData(GetTitleDataRequest request, ResultCallback<GetTitleDataResult> onResult,
                                     ErrorCallback onError) {
  Call<GetTitleDataResult>(paths::kGetTitleData, request, true, std::move(onResult), std::move(onError), false);
}

void HttpBackendClient::Poll() {
  // Collect first, call back afterwards: callbacks may send new requests.
  std::vector<std::function<void()>> due;
  // Leaves ready_ empty, so a refusal caused by one of these callbacks waits for the next Poll.
  due.swap(ready_);
  transport_->Poll(due);
  for (std::function<void()>& call : due) call();
}

// Refusals count too: they are unanswered requests that the transport never saw.
bool HttpBackendClient::HasPending() const { return transport_->HasPending() || !ready_.empty(); }

}  // namespace backend
