#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/rate_limiter.h"
#include "backend/service/service.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

/// Settings of a BackendServer.
struct ServerOptions {
  std::string host = "127.0.0.1";
  /// 0 picks a free port (see BackendServer::port()).
  int port = 7350;
  /// TLS when both are set: PEM files of the certificate (chain) and its key.
  std::string certFile;
  std::string keyFile;
  /// Connections served at once; each open connection holds one thread.
  int threads = 32;
  /// Larger request bodies are refused with 413.
  std::size_t maxBodyBytes = 16 * 1024;
  /// Requests per client address.
  RateLimit requests{50, 100};
  /// Logins and registrations per client address; failed ones per account and address
  /// (an address that guesses is slowed, the owner elsewhere is not).
  RateLimit loginsPerAddress{1, 20};
  RateLimit loginsPerAccount{0.2, 10};
  /// Web pages allowed to call the API from another origin ("https://play.example.com", exactly
  /// as browsers send it, or "*" for any). Empty: no cross-origin access, as without CORS.
  std::vector<std::string> allowedOrigins;
};

/// Serves a Service over HTTP (or HTTPS) with JSON bodies: one POST path per
/// operation, `Authorization: Bearer TICKET` on all but the logins. Every failure
/// is answered with a JSON error object and its status; none stops the server.
class BackendServer {
 public:
  /// `service` must outlive the server.
  BackendServer(Service& service, ServerOptions options);
  /// Stops serving if it still does.
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  /// Binds the address and serves on threads of its own until Stop(). Throws
  /// std::runtime_error when the address or the TLS files cannot be used.
  void Start();
  /// Stops accepting and waits for the serving thread to end.
  void Stop();
  /// The bound port (meaningful after Start).
  int port() const { return port_; }
  /// True when serving HTTPS.
  bool secure() const { return secure_; }

 private:
  void Route();
  // One logged-out operation: throttled per address, then per account.
  template <class Request, class Result>
  void Login(const char* path, const char* kind, Outcome<Result> (Service::*operation)(const Request&),
             std::string Request::*account);
  // One operation that needs a session ticket.
  template <class Request, class Result>
  void Authenticated(const char* path, Outcome<Result> (Service::*operation)(std::string_view, const Request&));
  // The CORS answer headers for a request's Origin; true when that origin may call us.
  bool AllowCrossOrigin(const httplib::Request& request, httplib::Response& response) const;
  // Seconds to wait before another login is allowed; 0 when this one may go on.
  /// Seconds to wait before this login may be tried (0: go on); `failureKey` names the
  /// account and the address whose failed attempts are counted.
  int ThrottleLogin(const std::string& address, const std::string& failureKey);

  Service& service_;
  ServerOptions options_;
  std::unique_ptr<httplib::Server> http_;
  RateLimiter requestLimiter_;
  RateLimiter addressLoginLimiter_;
  RateLimiter accountLoginLimiter_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
  bool secure_ = false;
};

}  // namespace backend
