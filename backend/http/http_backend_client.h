#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/client.h"

namespace backend {

/// Settings of an HttpBackendClient.
struct HttpClientOptions {
  /// Certificate authorities to trust instead of the system's (a PEM file), for
  /// servers with a certificate of their own making. Verification stays on.
  std::string caFile;
  /// Longest wait for one answer, and for the connection alone, in milliseconds.
  long timeoutMs = 15000;
  long connectTimeoutMs = 5000;
};

struct HttpReply;
class HttpTransport;

/// Talks to vantor-server over HTTP(S): through libcurl's multi interface on the desktop, the
/// browser's fetch on the web. No thread of its own: transfers advance, and answers are
/// delivered, inside Poll(). Server certificates and host names are always verified.
class HttpBackendClient : public BackendClient {
 public:
  /// `baseUrl` is the server's address, e.g. "https://play.example.com" or
  /// "http://127.0.0.1:7350". Throws std::runtime_error when the HTTP library cannot start.
  explicit HttpBackendClient(std::string baseUrl, HttpClientOptions options = {});
  /// Abandons unanswered requests without calling their callbacks.
  ~HttpBackendClient() override;
  HttpBackendClient(const HttpBackendClient&) = delete;
  HttpBackendClient& operator=(const HttpBackendClient&) = delete;

  void LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                         ErrorCallback onError) override;
  void LoginWithEmail(LoginWithEmailRequest request, ResultCallback<LoginResult> onResult,
                      ErrorCallback onError) override;
  void Register(RegisterRequest request, ResultCallback<RegisterResult> onResult, ErrorCallback onError) override;
  void UpdateDisplayName(UpdateDisplayNameRequest request, ResultCallback<UpdateDisplayNameResult> onResult,
                         ErrorCallback onError) override;
  void UpdateStatistics(UpdateStatisticsRequest request, ResultCallback<UpdateStatisticsResult> onResult,
                        ErrorCallback onError) override;
  void GetLeaderboard(GetLeaderboardRequest request, ResultCallback<GetLeaderboardResult> onResult,
                      ErrorCallback onError) override;
  void GetTitleData(GetTitleDataRequest request, ResultCallback<GetTitleDataResult> onResult,
                    ErrorCallback onError) override;
  void Poll() override;
  bool HasPending() const override;

 private:
  using Completion = std::function<void(const HttpReply&)>;

  template <class Result, class Request>
  void Call(const char* path, const Request& request, bool authenticated, ResultCallback<Result> onResult,
            ErrorCallback onError, bool keepsSession);
  void Send(const char* path, std::string body, bool authenticated, Completion completion);

  std::string baseUrl_;
  std::unique_ptr<HttpTransport> transport_;
  std::vector<std::function<void()>> ready_;
};

}  // namespace backend
