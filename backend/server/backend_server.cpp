#include "backend/server/backend_server.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "backend/protocol_json.h"
#include "backend/validation.h"

namespace backend {
namespace {

using nlohmann::json;

void Reply(httplib::Response& response, int status, const json& body) {
  response.status = status;
  // Stored text is checked on the way in; replacing bad bytes keeps an edited
  // store from turning every later answer into a failure.
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void ReplyError(httplib::Response& response, const BackendError& error, int retryAfterSeconds = 0) {
  if (error.code == ErrorCode::NotAuthenticated) response.set_header("WWW-Authenticate", "Bearer");
  if (error.code == ErrorCode::TooManyRequests) {
    response.set_header("Retry-After", std::to_string(std::max(retryAfterSeconds, 1)));
  }
  Reply(response, error.httpStatus != 0 ? error.httpStatus : 500, ToJson(error));
}

BackendError Invalid(std::string message) { return BackendError::Make(ErrorCode::InvalidParams, std::move(message)); }

BackendError TooMany() { return BackendError::Make(ErrorCode::TooManyRequests, "too many requests; try again later"); }

// The ticket of an "Authorization: Bearer TICKET" header; "" when there is none.
std::string BearerTicket(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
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
    default: return "the request failed";
  }
}

ErrorCode CodeOfStatus(int status) {
  if (status == 404 || status == 405) return ErrorCode::NotFound;
  if (status == 413) return ErrorCode::RequestTooLarge;
  if (status >= 500) return ErrorCode::InternalError;
  return ErrorCode::InvalidParams;
}

// Checks that a ticket is there when one is needed, decodes the JSON body into a
// Request, calls `operation` and answers with its
// result or error.
template <class Request, class Operation>
httplib::Server::Handler Handle(bool authenticated, Operation operation) {
  return [authenticated, operation](const httplib::Request& httpRequest, httplib::Response& response) {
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
void Answer(httplib::Response& response, const Outcome<Result>& outcome) {
  if (outcome) {
    Reply(response, 200, ToJson(outcome.value()));
  } else {
    ReplyError(response, outcome.error());
  }
}

}  // namespace

BackendServer::BackendServer(Service& service, ServerOptions options)
    : service_(service),
      options_(std::move(options)),
      // Several processes on one store count against the same buckets, kept in the store.
      requestLimiter_(options_.requests, service.sharedBuckets(), "request "),
      addressLoginLimiter_(options_.loginsPerAddress, service.sharedBuckets(), "login "),
      accountLoginLimiter_(options_.loginsPerAccount, service.sharedBuckets(), "failed ") {}

BackendServer::~BackendServer() { Stop(); }

void BackendServer::Start() {
  if (options_.certFile.empty() != options_.keyFile.empty()) {
    throw std::runtime_error("TLS needs both a certificate and a key file");
  }
  if (!options_.certFile.empty()) {
    http_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!http_->is_valid()) throw std::runtime_error("the TLS certificate or key cannot be used");
    secure_ = true;
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  Route();
  std::string where = options_.host + ":" + std::to_string(options_.port);
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) throw std::runtime_error("cannot listen on " + where);

  listenEnded_ = false;
  thread_ = std::thread([this] {
    http_->listen_after_bind();
    listenEnded_ = true;
  });
  // Stop() only works once the listening loop runs.
  while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BackendServer::Stop() {
  if (!thread_.joinable()) return;
  http_->stop();
  thread_.join();
}

void BackendServer::Route() {
  httplib::Server& http = *http_;
  int threads = std::max(options_.threads, 1);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http.set_payload_max_length(options_.maxBodyBytes);
  http.set_keep_alive_max_count(10000);
  http.set_keep_alive_timeout(5);
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  http.set_tcp_nodelay(true);

  http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // Cross-origin pages first, so that they can read every answer, refusals included.
    const bool crossOriginAllowed = AllowCrossOrigin(request, response);
    if (request.method == "OPTIONS") {
      // A preflight: the browser asks whether the page may send its POST with our headers.
      if (crossOriginAllowed) {
        response.status = 204;
      } else {
        ReplyError(response, BackendError::Make(ErrorCode::NotAuthorized, "this origin may not call the server"));
      }
      return httplib::Server::HandlerResponse::Handled;
    }
    if (requestLimiter_.Allow(request.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
    ReplyError(response, TooMany(), requestLimiter_.SecondsUntilAllowed(request.remote_addr));
    return httplib::Server::HandlerResponse::Handled;
  });
  // Answers that the HTTP layer made itself (unknown path, body too large, a
  // broken request line) get the same JSON shape as ours.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    BackendError error{CodeOfStatus(response.status), DefaultMessage(response.status), response.status};
    Reply(response, response.status, ToJson(error));
    return httplib::Server::HandlerResponse::Handled;
  }));
  http.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr failure) {
        std::string what = "unknown exception";
        try {
          if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
          what = error.what();
        } catch (...) {
        }
        spdlog::error("{} {} failed: {}", request.method, request.path, what);
        ReplyError(response, BackendError::Make(ErrorCode::InternalError, "the server failed; try again later"));
      });
  // Method, path, status and peer only: bodies and headers carry passwords and tickets.
  http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    spdlog::info("{} {} {} {}", request.remote_addr, request.method, request.path, response.status);
  });

  Login(paths::kLoginWithCustomId, "custom", &Service::LoginWithCustomId, &LoginWithCustomIdRequest::customId);
  Login(paths::kLoginWithEmail, "email", &Service::LoginWithEmail, &LoginWithEmailRequest::email);
  Login(paths::kRegister, "email", &Service::Register, &RegisterRequest::email);
  Authenticated(paths::kUpdateDisplayName, &Service::UpdateDisplayName);
  Authenticated(paths::kUpdateStatistics, &Service::UpdateStatistics);
  Authenticated(paths::kGetLeaderboard, &Service::GetLeaderboard);
  Authenticated(paths::kGetTitleData, &Service::GetTitleData);
}

bool BackendServer::AllowCrossOrigin(const httplib::Request& request, httplib::Response& response) const {
  if (!request.has_header("Origin")) return false;
  const std::string origin = request.get_header_value("Origin");
  const auto& allowed = options_.allowedOrigins;
  const bool any = std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
  if (!any && std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
  // The page's own origin, never "*": answers differ by origin, so caches must keep them apart.
  response.set_header("Access-Control-Allow-Origin", origin);
  response.set_header("Vary", "Origin");
  if (request.method == "OPTIONS") {
    response.set_header("Access-Control-Allow-Methods", "POST");
    response.set_header("Access-Control-Allow-Headers", "Content-Type, Authorization");
    response.set_header("Access-Control-Max-Age", "600");
  } else {
    // Lets the page read how long to wait after a 429.
    response.set_header("Access-Control-Expose-Headers", "Retry-After");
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
  http_->Post(path, Handle<Request>(
                        false, [this, kind, operation, account](const httplib::Request& httpRequest,
                                                                const Request& request, httplib::Response& response) {
                          // Failed attempts count against the account from the address that made
                          // them: guesses from elsewhere never hold up the owner's correct password.
                          const std::string failureKey =
                              AccountKey(kind, request.titleId, request.*account) + "@" + httpRequest.remote_addr;
                          int wait = ThrottleLogin(httpRequest.remote_addr, failureKey);
                          if (wait != 0) return ReplyError(response, TooMany(), wait);
                          const Outcome<Result> outcome = (service_.*operation)(request);
                          if (!outcome) accountLoginLimiter_.Allow(failureKey);
                          Answer(response, outcome);
                        }));
}

template <class Request, class Result>
void BackendServer::Authenticated(const char* path,
                                  Outcome<Result> (Service::*operation)(std::string_view, const Request&)) {
  http_->Post(path, Handle<Request>(true, [this, operation](const httplib::Request& httpRequest, const Request& request,
                                                            httplib::Response& response) {
                Answer(response, (service_.*operation)(BearerTicket(httpRequest), request));
              }));
}

}  // namespace backend
