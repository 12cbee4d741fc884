#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/client.h"

namespace backend {

/// A client that keeps its live session across the game's scenes: a device login for
/// the identity that is already logged in answers from that session, in the next
/// Poll, without asking the server (every scene with a leaderboard component logs in
/// afresh, and a burst of those must not meet the server's login limits). Any other
/// login or registration, or an answer saying the session is gone, ends the keeping;
/// a display-name change is kept in the stored answer. Everything else passes through.
class SessionKeepingClient final : public BackendClient {
 public:
  explicit SessionKeepingClient(std::unique_ptr<BackendClient> inner);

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

  /// The client that talks to the service (HTTP or embedded).
  BackendClient& inner() { return *inner_; }

 private:
  struct KeptLogin {
    std::string titleId;
    std::string customId;
    LoginResult result;
  };

  /// The error callback of a call that needs the session: a lost session ends the keeping.
  ErrorCallback Watching(ErrorCallback onError);
  /// The result callback of an e-mail login or registration: another identity holds the session.
  template <class Result>
  ResultCallback<Result> Replacing(ResultCallback<Result> onResult);

  std::unique_ptr<BackendClient> inner_;
  std::optional<KeptLogin> kept_;
  std::deque<std::function<void()>> ready_;  // answers from the kept session, for the next Poll
};

}  // namespace backend
