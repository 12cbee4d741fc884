#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/server/http_listener.h"
#include "backend/server/rate_limiter.h"
#include "backend/service/service.h"

namespace backend {

/// Settings of a BackendServer.
struct ServerOptions {
  std::string host = "127.0.0.1";
  /// 0 picks a free port (see BackendServer::port()).
  int port = 7350;
  /// TLS when both are set: PEM files of the certificate (chain) and its key.
  std::string certFile;
  std::string keyFile;
  /// Threads that run the requests that wait for the store (logins, writes, title
  /// data). Connections wait for their bytes without one, so idle and slow clients
  /// hold none.
  int threads = 32;
  /// Threads that serve connections, each running an event loop of its own that a
  /// connection stays on; leaderboard reads, mostly answered from memory, run there.
  /// 0: twice the CPUs this process may run on, at least 4.
  int ioThreads = 0;
  /// Larger request bodies are refused with 413, a Content-Length beyond it at once.
  std::size_t maxBodyBytes = 16 * 1024;
  /// A larger header block (request line included), or more header lines, is refused with 431.
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxHeaderLines = 100;
  /// Seconds a connection has to deliver each whole request; then it is closed.
  double requestTimeoutSeconds = 10;
  /// Open connections in all and from one address; more are closed at once.
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 100;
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
/// Connections are served by an HttpListener (event-driven, within the limits above).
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
  /// Stops accepting, lets the answers under way go out and waits for the serving threads.
  void Stop();
  /// The bound port (meaningful after Start).
  int port() const { return listener_.port(); }
  /// True when serving HTTPS.
  bool secure() const { return listener_.secure(); }

  /// The answer to one whole request: CORS, the per-address limit, then its operation.
  HttpResponse Respond(const HttpRequest& request);
  /// The answer to a request refused before it was read whole (400, 413, 431).
  static HttpResponse Refuse(int status);

 private:
  using Route = std::function<void(const HttpRequest&, HttpResponse&)>;

  void Dispatch(const HttpRequest& request, HttpResponse& response);
  // One logged-out operation: throttled per address, then per account.
  template <class Request, class Result>
  void Login(const char* path, const char* kind, Outcome<Result> (Service::*operation)(const Request&),
             std::string Request::*account);
  // One operation that needs a session ticket.
  template <class Request, class Result>
  void Authenticated(const char* path, Outcome<Result> (Service::*operation)(std::string_view, const Request&));
  // The CORS answer headers for a request's Origin; true when that origin may call us.
  bool AllowCrossOrigin(const HttpRequest& request, HttpResponse& response) const;
  /// Seconds to wait before this login may be tried (0: go on); `failureKey` names the
  /// account and the address whose failed attempts are counted.
  int ThrottleLogin(const std::string& address, const std::string& failureKey);

  Service& service_;
  ServerOptions options_;
  RateLimiter requestLimiter_;
  RateLimiter addressLoginLimiter_;
  RateLimiter accountLoginLimiter_;
  // POST paths and what answers them.
  std::unordered_map<std::string, Route> routes_;
  HttpListener listener_;
};

}  // namespace backend
