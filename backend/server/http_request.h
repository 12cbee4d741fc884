#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

/// How much of one request the server takes in before refusing it.
struct RequestLimits {
  /// The request line and every header line together, line ends included (431 beyond).
  std::size_t maxHeaderBytes = 16 * 1024;
  /// Header lines, the request line not counted (431 beyond).
  std::size_t maxHeaderLines = 100;
  /// The body, whether sent with Content-Length or in chunks (413 beyond).
  std::size_t maxBodyBytes = 16 * 1024;
};

/// One request as the server handles it.
struct HttpRequest {
  std::string method;
  /// The target's path, percent-decoded, without its query.
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// Peer address, as text ("127.0.0.1", "::1").
  std::string remoteAddress;
  /// The value of the first header of that name (letter case aside); "" when there is none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

/// One answer. Content-Length and the connection headers are added when it is sent.
struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// Replaces every header of that name.
  void SetHeader(const std::string& name, std::string value);
  /// "" when there is none.
  std::string Header(std::string_view name) const;
};

/// True when both are the same text, ASCII letter case aside (as header names compare).
bool SameLetters(std::string_view a, std::string_view b);

/// Decodes %XX escapes; a broken escape stays as it was.
std::string PercentDecode(std::string_view text);

}  // namespace backend
