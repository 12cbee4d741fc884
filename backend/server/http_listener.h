#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "backend/server/http_request.h"

namespace backend {

/// Where and how an HttpListener serves.
struct ListenerOptions {
  std::string host = "127.0.0.1";
  /// 0 picks a free port.
  int port = 0;
  /// TLS when both are set: PEM files of the certificate (chain) and its key.
  std::string certFile;
  std::string keyFile;
  /// Threads that serve connections, each running an event loop of its own that the
  /// connections accepted into it stay on (handlers of one connection never run at
  /// once); reading and writing never hold a thread while waiting.
  int threads = 4;
  /// Threads that run the requests HttpHandlers::waits names, so that their wait
  /// holds up no event loop.
  int workers = 4;
  RequestLimits limits;
  /// A connection must deliver each whole request (TLS handshake included for the
  /// first) within this time of being ready for it, and take each answer within it;
  /// otherwise it is closed.
  std::chrono::milliseconds requestTimeout{10000};
  /// Open connections in all and from one address; more are closed at once.
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 100;
};

/// What an HttpListener calls; each may run on any of its threads, several at once.
struct HttpHandlers {
  /// Answers one whole request: on the connection's event loop (holding up the
  /// loop's other connections meanwhile), or on a worker for a request that `waits`.
  std::function<HttpResponse(const HttpRequest&)> handle;
  /// True for a request whose answer may wait (for a disk, say); none: no request waits.
  std::function<bool(const HttpRequest&)> waits;
  /// Answers a request the listener refused (400, 413, 431, or 500 when `handle`
  /// threw); only the method, path and address of the request may be known.
  std::function<HttpResponse(const HttpRequest&, int status)> refuse;
  /// Sees every answer as it is sent.
  std::function<void(const HttpRequest&, const HttpResponse&)> sent;
};

struct ListenerState;

/// HTTP/1.1 (or HTTPS) serving, event-driven on Boost.Asio: connections wait for
/// bytes without holding a thread, so idle and slow peers cost others nothing but
/// a socket; each request is read within RequestLimits and a deadline, and
/// connections are capped in all and per address.
class HttpListener {
 public:
  HttpListener(ListenerOptions options, HttpHandlers handlers);
  /// Stops serving if it still does.
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  /// Binds and serves until Stop(). Throws std::runtime_error when the address or
  /// the TLS files cannot be used.
  void Start();
  /// Stops accepting, lets the answers under way go out, closes every connection
  /// and waits for the threads.
  void Stop();
  int port() const { return port_; }
  bool secure() const;

 private:
  std::shared_ptr<ListenerState> state_;
  int port_ = 0;
};

}  // namespace backend
