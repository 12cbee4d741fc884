#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/client.h"
#include "backend/service/service.h"

namespace backend {

/// Runs the game-backend service in-process on an SQLite file (normally in the
/// game's data directory), for play without a server. Requests wait until the
/// next Poll(), which carries them out and answers them; requests made by those
/// callbacks wait for the Poll after. The title is created on first use.
class EmbeddedBackendClient : public BackendClient {
 public:
  /// Opens or creates the store at `file`; throws DatabaseError when it cannot.
  explicit EmbeddedBackendClient(const std::filesystem::path& file, ServiceOptions options = {});
  ~EmbeddedBackendClient() override;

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

  /// The service underneath, for tools and tests that set up titles and data.
  Service& service() { return *service_; }

 private:
  void Enqueue(std::function<void()> task);
  std::string TitleForLogin(const std::string& requested);

  std::unique_ptr<Service> service_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace backend
