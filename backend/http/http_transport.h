#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/http/http_backend_client.h"

namespace backend {

/// What came back for one request: a transport failure, or a status and body.
struct HttpReply {
  std::string transportError;
  long status = 0;
  std::string body;
};

/// Moves POST requests to a server and their answers back, without a thread of its own:
/// answers are handed out by Poll, on the caller's thread. One back end per platform (libcurl's
/// multi interface on the desktop, the browser's fetch on the web), chosen by the build.
class HttpTransport {
 public:
  using Completion = std::function<void(const HttpReply&)>;
  using Headers = std::vector<std::pair<std::string, std::string>>;

  /// Throws std::runtime_error when the platform's HTTP library cannot start.
  explicit HttpTransport(const HttpClientOptions& options);
  /// Abandons requests in flight without calling their completions.
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  /// Starts a POST of `body` to `url`. `completion` runs in a later Poll, exactly once, with the
  /// answer or the transport's failure (also when the request cannot even start).
  void Post(const std::string& url, std::string body, const Headers& headers, Completion completion);
  /// Appends to `due` a call of the completion of every request answered since the last Poll.
  void Poll(std::vector<std::function<void()>>& due);
  /// True while a request has not been handed out by Poll.
  bool HasPending() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace backend
