#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/outcome.h"
#include "backend/protocol.h"
#include "backend/service/aggregation.h"
#include "backend/service/password_hasher.h"

namespace backend {

class WalCheckpointer;

/// Settings of a Service.
struct ServiceOptions {
  /// How long a session ticket stays valid after its login.
  std::chrono::seconds ticketLifetime = std::chrono::hours(24);
  /// Argon2id cost of new password hashes.
  PasswordHashCost passwordCost = PasswordHasher::kDefaultCost;
  /// Seconds since the epoch; the system clock when empty. Tests move time with it.
  std::function<std::int64_t()> clock;
  /// Copy the write-ahead log into the database on a thread of its own instead of
  /// inside the request that fills it (for servers; keeps write latency even).
  bool backgroundCheckpoints = false;
};

/// The game-backend service on one SQLite file: titles, players and their logins,
/// session tickets, display names, statistics and leaderboards, title data.
///
/// Thread-safe: any number of threads may call it at once. Storage work is
/// serialised; password hashing, the slow part of e-mail logins, runs in parallel
/// outside that.
class Service {
 public:
  /// Opens or creates the store; throws DatabaseError when the file cannot serve.
  explicit Service(const std::filesystem::path& file, ServiceOptions options = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Adds a title; `created` tells whether it is new. InvalidParams for a bad id.
  Outcome<bool> CreateTitle(std::string_view titleId);
  /// True when the title exists.
  bool HasTitle(std::string_view titleId);
  /// Sets one title-data entry, replacing its old value.
  Status SetTitleData(std::string_view titleId, std::string_view key, std::string_view value);
  /// Sets how a statistic of the title combines submissions (maximum by default).
  /// Existing values stay as they are; later submissions follow the new rule.
  Status SetStatisticAggregation(std::string_view titleId, std::string_view statisticName, Aggregation aggregation);

  /// Logs in by custom id, creating the player when asked and missing.
  Outcome<LoginResult> LoginWithCustomId(const LoginWithCustomIdRequest& request);
  /// Logs into an e-mail account.
  Outcome<LoginResult> LoginWithEmail(const LoginWithEmailRequest& request);
  /// Makes an e-mail account (and its player) and logs into it.
  Outcome<RegisterResult> Register(const RegisterRequest& request);

  // The operations below need the ticket of a live session.

  /// Sets the session player's display name.
  Outcome<UpdateDisplayNameResult> UpdateDisplayName(std::string_view ticket, const UpdateDisplayNameRequest& request);
  /// Applies statistic submissions of the session player, all or none.
  Outcome<UpdateStatisticsResult> UpdateStatistics(std::string_view ticket, const UpdateStatisticsRequest& request);
  /// Reads one page of a statistic's ranking in the session's title.
  Outcome<GetLeaderboardResult> GetLeaderboard(std::string_view ticket, const GetLeaderboardRequest& request);
  /// Reads the session title's data.
  Outcome<GetTitleDataResult> GetTitleData(std::string_view ticket, const GetTitleDataRequest& request);

 private:
  struct Store;

  std::int64_t Now() const;

  /// A hash of no one's password, verified against for an unknown address so that
  /// an unknown address and a wrong password cost the same time.
  const std::string& DecoyHash();

  ServiceOptions options_;
  PasswordHasher hasher_;
  std::once_flag decoyOnce_;
  std::string decoyHash_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace backend
