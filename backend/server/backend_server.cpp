#include "backend/server/backend_server.h"

#include <sched.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <utility>

#include "backend/protocol_json.h"
#include "backend/validation.h"

namespace backend {
namespace {

using nlohmann::json;

void Reply(HttpResponse& response, int status, const json& body) {
  response.status = status;
  // Stored text is checked on the way in; replacing bad bytes keeps an edited
  // store from turning every later answer into a failure.
  response.body = AnswerText(body);
  response.SetHeader("Content-Type", "application/json");
}

void ReplyError(HttpResponse& response, const BackendError& error, int retryAfterSeconds = 0) {
  if (error.code == ErrorCode::NotAuthenticated) response.SetHeader("WWW-Authenticate", "Bearer");
  if (error.code == ErrorCode::TooManyRequests) {
    response.SetHeader("Retry-After", std::to_string(std::max(retryAfterSeconds, 1)));
  }
  Reply(response, error.httpStatus != 0 ? error.httpStatus : 500, ToJson(error));
}

BackendError Invalid(std::string message) { return BackendError::Make(ErrorCode::InvalidParams, std::move(message)); }

BackendError TooMany() { return BackendError::Make(ErrorCode::TooManyRequests, "too many requests; try again later"); }

// The ticket of an "Authorization: Bearer TICKET" header; "" when there is none.
std::string BearerTicket(const HttpRequest& request) {
  std::string header = request.Header("Authorization");
  constexpr std::string_view kScheme = "bearer ";
  if (header.size() <= kScheme.size()) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = header[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return {};
  }
  std::string ticket = header.substr(kScheme.size());
  while (!ticket.empty() && ticket.front() == ' ') ticket.erase(ticket.begin());
  while (!ticket.empty() && ticket.back() == ' ') ticket.pop_back();
  return ticket;
}

// Which account a login tries, for throttling guesses against one account from
// many addresses. Titles and addresses are normalised so case changes do not help.
std::string AccountKey(const char* kind, const std::string& titleId, const std::string& account) {
  std::string title = validation::NormalizeTitleId(titleId).value_or(titleId);
  std::string key = std::string(kind) + ":" + title + ":";
  for (char c : account) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

std::string DefaultMessage(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such operation; every operation is a POST to its /v1 path";
    case 413: return "the request body is too large";
    case 431: return "the request header is too large";
    default: return "the request failed";
  }
}

ErrorCode CodeOfStatus(int status) {
  if (status == 404 || status == 405) return ErrorCode::NotFound;
  if (status == 413 || status == 431) return ErrorCode::RequestTooLarge;
  if (status >= 500) return ErrorCode::InternalError;
  return ErrorCode::InvalidParams;
}

// Checks that a ticket is there when one is needed, decodes the JSON body into a
// Request, calls `operation` and answers with its
// result or error.
template <class Request, class Operation>
std::function<void(const HttpRequest&, HttpResponse&)> Handle(bool authenticated, Operation operation) {
  return [authenticated, operation](const HttpRequest& httpRequest, HttpResponse& response) {
    if (authenticated && BearerTicket(httpRequest).empty()) {
      return ReplyError(response, BackendError::Make(ErrorCode::NotAuthenticated,
                                                     "send the session ticket as 'Authorization: Bearer TICKET'"));
    }
    json body = json::parse(httpRequest.body, nullptr, false);
    if (body.is_discarded()) return ReplyError(response, Invalid("the request body is not valid JSON"));
    std::optional<Request> request;
    try {
      request = FromJson<Request>(body);
    } catch (const ProtocolError& error) {
      return ReplyError(response, Invalid(error.what()));
    }
    operation(httpRequest, *request, response);
  };
}

template <class Result>
void Answer(HttpResponse& response, const Outcome<Result>& outcome) {
  if (outcome) {
    Reply(response, 200, ToJson(outcome.value()));
  } else {
    ReplyError(response, outcome.error());
  }
}

// Twice the CPUs this process may run on, at least 4.
int DefaultServingThreads() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(2 * count, 4);
}

// An answer that the service encoded (and keeps) itself.
void Answer(HttpResponse& response, const Outcome<std::shared_ptr<const std::string>>& outcome) {
  if (!outcome) return ReplyError(response, outcome.error());
  response.status = 200;
  response.body = *outcome.value();
  response.SetHeader("Content-Type", "application/json");
}

// The listener's settings out of the server's.
ListenerOptions ListenerOptionsOf(const ServerOptions& options) {
  ListenerOptions listener;
  listener.host = options.host;
  listener.port = options.port;
  listener.certFile = options.certFile;
  listener.keyFile = options.keyFile;
  listener.threads = options.ioThreads > 0 ? options.ioThreads : DefaultServingThreads();
  listener.workers = std::max(options.threads, 1);
  listener.limits = {options.maxHeaderBytes, options.maxHeaderLines, options.maxBodyBytes};
  listener.requestTimeout = std::chrono::milliseconds(static_cast<long long>(options.requestTimeoutSeconds * 1000));
  listener.maxConnections = options.maxConnections;
  listener.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
  return listener;
}

}  // namespace

BackendServer::BackendServer(Service& service, ServerOptions options)
    : service_(service),
      options_(std::move(options)),
      // Several processes on one store count against the same buckets, kept in the store.
      requestLimiter_(options_.requests, service.sharedBuckets(), "request "),
      addressLoginLimiter_(options_.loginsPerAddress, service.sharedBuckets(), "login "),
      accountLoginLimiter_(options_.loginsPerAccount, service.sharedBuckets(), "failed "),
      listener_(ListenerOptionsOf(options_),
                {[this](const HttpRequest& request) { return Respond(request); },
                 // Leaderboard reads are answered from memory but for a query now and then;
                 // everything else waits for the store (writes for their commit).
                 [](const HttpRequest& request) { return request.path != paths::kGetLeaderboard; },
                 [](const HttpRequest&, int status) { return Refuse(status); },
                 // Method, path, status and peer only: bodies and headers carry passwords and tickets.
                 [](const HttpRequest& request, const HttpResponse& response) {
                   spdlog::info("{} {} {} {}", request.remoteAddress, request.method, request.path, response.status);
                 }}) {
  Login(paths::kLoginWithCustomId, "custom", &Service::LoginWithCustomId, &LoginWithCustomIdRequest::customId);
  Login(paths::kLoginWithEmail, "email", &Service::LoginWithEmail, &LoginWithEmailRequest::email);
  Login(paths::kRegister, "email", &Service::Register, &RegisterRequest::email);
  Authenticated(paths::kUpdateDisplayName, &Service::UpdateDisplayName);
  Authenticated(paths::kUpdateStatistics, &Service::UpdateStatistics);
  Authenticated(paths::kGetLeaderboard, &Service::GetLeaderboardAnswer);
  Authenticated(paths::kGetTitleData, &Service::GetTitleData);
}

BackendServer::~BackendServer() { Stop(); }

void BackendServer::Start() { listener_.Start(); }

void BackendServer::Stop() { listener_.Stop(); }

HttpResponse BackendServer::Respond(const HttpRequest& request) {
  HttpResponse response;
  try {
    Dispatch(request, response);
  } catch (const std::exception& error) {
    spdlog::error("{} {} failed: {}", request.method, request.path, error.what());
    ReplyError(response, BackendError::Make(ErrorCode::InternalError, "the server failed; try again later"));
  } catch (...) {
    spdlog::error("{} {} failed: {}", request.method, request.path, "unknown exception");
    ReplyError(response, BackendError::Make(ErrorCode::InternalError, "the server failed; try again later"));
  }
  // Answers without a body of their own (an unknown path) get the same JSON shape as ours.
  if (response.status >= 400 && response.body.empty()) {
    BackendError error{CodeOfStatus(response.status), DefaultMessage(response.status), response.status};
    Reply(response, response.status, ToJson(error));
  }
  return response;
}

HttpResponse BackendServer::Refuse(int status) {
  HttpResponse response;
  BackendError error{CodeOfStatus(status), DefaultMessage(status), status};
  Reply(response, status, ToJson(error));
  return response;
}

void BackendServer::Dispatch(const HttpRequest& request, HttpResponse& response) {
  // Cross-origin pages first, so that they can read every answer, refusals included.
  const bool crossOriginAllowed = AllowCrossOrigin(request, response);
  if (request.method == "OPTIONS") {
    // A preflight: the browser asks whether the page may send its POST with our headers.
    if (crossOriginAllowed) {
      response.status = 204;
    } else {
      ReplyError(response, BackendError::Make(ErrorCode::NotAuthorized, "this origin may not call the server"));
    }
    return;
  }
  if (!requestLimiter_.Allow(request.remoteAddress)) {
    return ReplyError(response, TooMany(), requestLimiter_.SecondsUntilAllowed(request.remoteAddress));
  }
  const auto route = routes_.find(request.path);
  if (request.method != "POST" || route == routes_.end()) {
    response.status = 404;
    return;
  }
  route->second(request, response);
}

bool BackendServer::AllowCrossOrigin(const HttpRequest& request, HttpResponse& response) const {
  if (!request.HasHeader("Origin")) return false;
  const std::string origin = request.Header("Origin");
  const auto& allowed = options_.allowedOrigins;
  const bool any = std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
  if (!any && std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
  // The page's own origin, never "*": answers differ by origin, so caches must keep them apart.
  response.SetHeader("Access-Control-Allow-Origin", origin);
  response.SetHeader("Vary", "Origin");
  if (request.method == "OPTIONS") {
    response.SetHeader("Access-Control-Allow-Methods", "POST");
    response.SetHeader("Access-Control-Allow-Headers", "Content-Type, Authorization");
    response.SetHeader("Access-Control-Max-Age", "600");
  } else {
    // Lets the page read how long to wait after a 429.
    response.SetHeader("Access-Control-Expose-Headers", "Retry-After");
  }
  return true;
}

int BackendServer::ThrottleLogin(const std::string& address, const std::string& failureKey) {
  if (!addressLoginLimiter_.Allow(address)) return std::max(addressLoginLimiter_.SecondsUntilAllowed(address), 1);
  if (!accountLoginLimiter_.HasToken(failureKey))
    return std::max(accountLoginLimiter_.SecondsUntilAllowed(failureKey), 1);
  return 0;
}

template <class Request, class Result>
void BackendServer::Login(const char* path, const char* kind, Outcome<Result> (Service::*operation)(const Request&),
                          std::string Request::*account) {
  routes_[path] = Handle<Request>(
      false,
      [this, kind, operation, account](const HttpRequest& httpRequest, const Request& request, HttpResponse& response) {
        // Failed attempts count against the account from the address that made
        // them: guesses from elsewhere never hold up the owner's correct password.
        const std::string failureKey =
            AccountKey(kind, request.titleId, request.*account) + "@" + httpRequest.remoteAddress;
        int wait = ThrottleLogin(httpRequest.remoteAddress, failureKey);
        if (wait != 0) return ReplyError(response, TooMany(), wait);
        const Outcome<Result> outcome = (service_.*operation)(request);
        if (!outcome) accountLoginLimiter_.Allow(failureKey);
        Answer(response, outcome);
      });
}

template <class Request, class Result>
void BackendServer::Authenticated(const char* path,
                                  Outcome<Result> (Service::*operation)(std::string_view, const Request&)) {
  routes_[path] = Handle<Request>(
      true, [this, operation](const HttpRequest& httpRequest, const Request& request, HttpResponse& response) {
        Answer(response, (service_.*operation)(BearerTicket(httpRequest), request));
      });
}

}  // namespace backend
