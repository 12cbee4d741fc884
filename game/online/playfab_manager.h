#pragma once

#include "backend/protocol.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/level/services.h"

#include <cstdint>

namespace backend {
struct BackendError;
}
namespace engine {
class InputField;
class Text;
}  // namespace engine

/// The leaderboard manager: logs the device into the game backend before its first
/// frame, asks a new player for a display name or shows the leaderboard, fills the
/// best eight rows of "VantorLB", shows the title's message, and submits scores
/// once its own login has succeeded.
class PlayfabManager : public ScoreSubmitter {
 public:
  engine::Ref<engine::GameObject> nameWindow;
  engine::Ref<engine::GameObject> leaderboardWindow;
  engine::Ref<engine::InputField> inputName;
  /// One row; its active hierarchy holds the place, name and score labels in that order.
  engine::Ref<engine::GameObject> rowTemplate;
  engine::Ref<engine::Transform> rowsParent;
  /// Shown in place of the rows while the board has no entries (a first player's empty board).
  engine::Ref<engine::GameObject> emptyNote;
  engine::Ref<engine::Text> messageText;
  bool _hasLoggedIn = false;

  void Start() override;

  /// Sends the device login (creating the account on first use).
  void login();
  /// Submits `score` as the player's "VantorLB" value, only once logged in.
  void SendLeaderBoard(std::int32_t score) override;
  /// Asks for the best eight entries of "VantorLB".
  void GetLeaderbard();
  /// Asks for the whole title data.
  void GetTitleData();
  /// Sends the typed display name and hides the name window at once.
  void SubmitNameButton();
  /// Bound to nothing; does nothing.
  void GetLevel();
  /// Bound to nothing; does nothing.
  void SaveLevel();

  /// Answer of the login: shows a panel and asks for the leaderboard and the message.
  void OnLoginSuccess(const backend::LoginResult& result);
  /// Answer of the display-name update: shows the leaderboard window.
  void OnDisplayNameUpdate(const backend::UpdateDisplayNameResult& result);
  /// Answer of the leaderboard: replaces the rows.
  void OnLeaderboardGet(const backend::GetLeaderboardResult& result);
  /// Answer of the title data: shows "Message" when there is one.
  void OnTitleDataReceived(const backend::GetTitleDataResult& result);
  /// Error of any request: two log lines, nothing else.
  void OnError(const backend::BackendError& error);

  static constexpr const char* kStatisticName = "VantorLB";
  static constexpr std::int32_t kMaxResults = 8;
};
