#pragma once

#include <functional>
#include <string>
#include <utility>

#include "backend/backend_error.h"
#include "backend/protocol.h"

namespace backend {

template <class T>
using ResultCallback = std::function<void(const T&)>;
using ErrorCallback = std::function<void(const BackendError&)>;

/// The game's way to the game-backend service. Every operation answers later,
/// through exactly one of its two callbacks, and only from inside Poll(), which the
/// game calls once per frame on its main thread. Empty callbacks are allowed.
///
/// The client keeps the session ticket of its last successful login or
/// registration and sends it with the other operations; without one they fail
/// with NotAuthenticated.
class BackendClient {
 public:
  virtual ~BackendClient() = default;

  /// Logs in with a game-chosen identifier, making the account when asked.
  virtual void LoginWithCustomId(LoginWithCustomIdRequest request, ResultCallback<LoginResult> onResult,
                                 ErrorCallback onError) = 0;
  /// Logs into an e-mail account.
  virtual void LoginWithEmail(LoginWithEmailRequest request, ResultCallback<LoginResult> onResult,
                              ErrorCallback onError) = 0;
  /// Makes an e-mail account and logs into it.
  virtual void Register(RegisterRequest request, ResultCallback<RegisterResult> onResult, ErrorCallback onError) = 0;
  /// Sets the logged-in player's display name.
  virtual void UpdateDisplayName(UpdateDisplayNameRequest request, ResultCallback<UpdateDisplayNameResult> onResult,
                                 ErrorCallback onError) = 0;
  /// Submits statistic values for the logged-in player.
  virtual void UpdateStatistics(UpdateStatisticsRequest request, ResultCallback<UpdateStatisticsResult> onResult,
                                ErrorCallback onError) = 0;
  /// Reads one page of a statistic's ranking.
  virtual void GetLeaderboard(GetLeaderboardRequest request, ResultCallback<GetLeaderboardResult> onResult,
                              ErrorCallback onError) = 0;
  /// Reads the title's data.
  virtual void GetTitleData(GetTitleDataRequest request, ResultCallback<GetTitleDataResult> onResult,
                            ErrorCallback onError) = 0;

  /// Delivers the answers that have arrived; call once per frame on the main thread.
  virtual void Poll() = 0;
  /// True while requests are waiting for their answer.
  virtual bool HasPending() const = 0;

  /// The title the logins go to ("" until set).
  const std::string& TitleId() const { return titleId_; }
  /// Sets the title for the logins that follow.
  void SetTitleId(std::string titleId) { titleId_ = std::move(titleId); }

  /// True once a login or registration has succeeded.
  bool IsLoggedIn() const { return !sessionTicket_.empty(); }
  /// The player of the last successful login ("" before).
  const std::string& PlayerId() const { return playerId_; }

 protected:
  /// Remembers the session of a successful login or registration.
  void KeepSession(const std::string& ticket, const std::string& playerId) {
    sessionTicket_ = ticket;
    playerId_ = playerId;
  }
  const std::string& SessionTicket() const { return sessionTicket_; }

 private:
  std::string titleId_;
  std::string sessionTicket_;
  std::string playerId_;
};

}  // namespace backend
