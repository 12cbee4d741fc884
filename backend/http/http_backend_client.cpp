#include "backend/http/http_backend_client.h"

#include <curl/curl.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "backend/protocol_json.h"

namespace backend {
namespace {

// Answers larger than this are not from our server; stop reading them.
constexpr std::size_t kMaxReplyBytes = 4u << 20;

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

size_t CollectBody(char* data, size_t size, size_t count, void* userdata) {
  auto* body = static_cast<std::string*>(userdata);
  if (body->size() + size * count > kMaxReplyBytes) return 0;
  body->append(data, size * count);
  return size * count;
}

// An error answer that did not come as our JSON (a proxy, a crashed handler).
BackendError ErrorFromStatus(long status) {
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

void StartCurl() {
  static std::once_flag once;
  static CURLcode started = CURLE_OK;
  std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (started != CURLE_OK) throw std::runtime_error("libcurl cannot start");
}

}  // namespace

/// What came back for one request: a transport failure, or a status and body.
struct HttpBackendClient::Reply {
  std::string transportError;
  long status = 0;
  std::string body;
};

/// One request in flight: its easy handle and everything the handle points at.
struct HttpBackendClient::Transfer {
  ~Transfer() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
  }

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  char errorText[CURL_ERROR_SIZE] = {};
  Completion completion;
};

HttpBackendClient::HttpBackendClient(std::string baseUrl, HttpClientOptions options)
    : baseUrl_(std::move(baseUrl)), options_(std::move(options)) {
  StartCurl();
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("libcurl cannot make a multi handle");
}

HttpBackendClient::~HttpBackendClient() {
  for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(Multi(multi_), transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(Multi(multi_));
}

void HttpBackendClient::Send(const char* path, std::string body, bool authenticated, Completion completion) {
  auto transfer = std::make_unique<Transfer>();
  transfer->completion = std::move(completion);
  transfer->easy = curl_easy_init();
  if (transfer->easy == nullptr) {
    ready_.push_back([completion = std::move(transfer->completion)] {
      completion(Reply{"libcurl cannot make a request", 0, {}});
    });
    return;
  }
  CURL* easy = transfer->easy;
  std::string url = baseUrl_ + path;
  transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/json");
  transfer->headers = curl_slist_append(transfer->headers, "Accept: application/json");
  if (authenticated) {
    std::string authorization = "Authorization: Bearer " + SessionTicket();
    transfer->headers = curl_slist_append(transfer->headers, authorization.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "vantor");

  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    ready_.push_back([completion = std::move(transfer->completion)] {
      completion(Reply{"libcurl cannot start the request", 0, {}});
    });
    return;
  }
  transfers_.emplace(easy, std::move(transfer));
  // Starts connecting now instead of at the next frame; answers still wait for Poll.
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
}

template <class Result, class Request>
void HttpBackendClient::Call(const char* path, const Request& request, bool authenticated,
                             ResultCallback<Result> onResult, ErrorCallback onError, bool keepsSession) {
  auto fail = [onError](const BackendError& error) {
    if (onError) onError(error);
  };
  if (authenticated && !IsLoggedIn()) {
    ready_.push_back(
        [fail] { fail(BackendError::Make(ErrorCode::NotAuthenticated, "log in before calling this operation")); });
    return;
  }
  std::string body = ToJson(request).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Send(path, std::move(body), authenticated, [this, fail, onResult, keepsSession](const Reply& reply) {
    if (!reply.transportError.empty()) {
      fail(BackendError{ErrorCode::ConnectionError, reply.transportError, 0});
      return;
    }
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
    if constexpr (requires { result->sessionTicket; }) {
      if (keepsSession) KeepSession(result->sessionTicket, result->playerId);
    }
    if (onResult) onResult(*result);
  });
}

void HttpBackendClient::LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                                          ErrorCallback onError) {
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
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);

  // Collect first, call back afterwards: callbacks may send new requests.
  std::vector<std::function<void()>> due;
  due.swap(ready_);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(message->easy_handle);
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    Reply reply;
    if (message->data.result != CURLE_OK) {
      reply.transportError =
          transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(message->data.result);
    }
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(transfer->body);
    curl_multi_remove_handle(Multi(multi_), transfer->easy);
    due.push_back([completion = std::move(transfer->completion), reply = std::move(reply)] { completion(reply); });
  }
  for (std::function<void()>& call : due) call();
}

bool HttpBackendClient::HasPending() const { return !transfers_.empty() || !ready_.empty(); }

}  // namespace backend
