#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Requests and results of the game-backend service's seven operations. The same
// types travel over HTTP as JSON (protocol_json.h) and through the embedded client.
namespace backend {

/// What a login should send back besides the ticket.
struct CombinedInfoRequest {
  bool getPlayerProfile = false;
};

/// A player as others may see it. An absent display name was never set; an empty
/// one was set to "".
struct PlayerProfile {
  std::string playerId;
  std::optional<std::string> displayName;
};

/// The extra information a login was asked for.
struct CombinedInfoResult {
  std::optional<PlayerProfile> playerProfile;
};

/// Log in with an identifier the game chooses (usually the device's). The title id
/// is filled in by the client when left empty.
struct LoginWithCustomIdRequest {
  std::string titleId;
  std::string customId;
  bool createAccount = false;
  CombinedInfoRequest infoRequest;
};

/// Answer of both logins and of the registration.
struct LoginResult {
  std::string sessionTicket;
  std::string playerId;
  bool newlyCreated = false;
  CombinedInfoResult infoResultPayload;
};

/// Log in with an e-mail account made by RegisterRequest.
struct LoginWithEmailRequest {
  std::string titleId;
  std::string email;
  std::string password;
};

/// Make an e-mail account and log into it. An empty user name counts as none.
struct RegisterRequest {
  std::string titleId;
  std::string email;
  std::string password;
  std::optional<std::string> username;
};

/// Answer of RegisterRequest.
struct RegisterResult {
  std::string sessionTicket;
  std::string playerId;
  std::optional<std::string> username;
};

// The requests below act for the player of the session ticket. They may name the
// title and player they mean; a name that is not the ticket's is refused (403).

/// Set the display name shown on leaderboards ("" is a valid name).
struct UpdateDisplayNameRequest {
  std::string displayName;
  std::optional<std::string> titleId;
  std::optional<std::string> playerId;
};

/// Answer of UpdateDisplayNameRequest: the name as stored.
struct UpdateDisplayNameResult {
  std::string displayName;
};

/// One submitted value; how it combines with the stored one is the statistic's
/// aggregation (maximum unless the title configures another).
struct StatisticUpdate {
  std::string statisticName;
  std::int32_t value = 0;
};

/// Submit one or more statistic values.
struct UpdateStatisticsRequest {
  std::vector<StatisticUpdate> statistics;
  std::optional<std::string> titleId;
  std::optional<std::string> playerId;
};

/// Answer of UpdateStatisticsRequest (carries nothing).
struct UpdateStatisticsResult {};

/// One page of a statistic's ranking. At most 100 entries are returned per page.
struct GetLeaderboardRequest {
  std::string statisticName;
  std::int32_t startPosition = 0;
  std::int32_t maxResultsCount = 10;
  std::optional<std::string> titleId;
};

/// One ranked player. Position 0 is the best; equal values rank by who reached
/// them first.
struct LeaderboardEntry {
  std::int32_t position = 0;
  std::optional<std::string> displayName;
  std::int32_t statValue = 0;
  std::string playerId;
};

/// Answer of GetLeaderboardRequest, best first.
struct GetLeaderboardResult {
  std::vector<LeaderboardEntry> leaderboard;
};

/// Read title data: the listed keys, or everything when `keys` is absent.
struct GetTitleDataRequest {
  std::optional<std::vector<std::string>> keys;
  std::optional<std::string> titleId;
};

/// Answer of GetTitleDataRequest. Keys asked for but not set are left out.
struct GetTitleDataResult {
  std::map<std::string, std::string> data;
};

/// Paths of the HTTP API, one per operation.
namespace paths {
inline constexpr const char* kLoginWithCustomId = "/v1/login/custom-id";
inline constexpr const char* kLoginWithEmail = "/v1/login/email";
inline constexpr const char* kRegister = "/v1/register";
inline constexpr const char* kUpdateDisplayName = "/v1/display-name";
inline constexpr const char* kUpdateStatistics = "/v1/statistics";
inline constexpr const char* kGetLeaderboard = "/v1/leaderboard";
inline constexpr const char* kGetTitleData = "/v1/title-data";
}  // namespace paths

}  // namespace backend
