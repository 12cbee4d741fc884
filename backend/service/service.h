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
#include "backend/service/token_buckets.h"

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
  /// An SQLite store's commits reach the disk before a write is answered, so it
  /// survives a power cut. Off, a commit waits for no disk: a write still survives
  /// a killed process (the game's own embedded store, like its preferences).
  bool waitForDisk = true;
  /// Connections to a PostgreSQL store, each serving one request at a time (an
  /// SQLite store has one connection: its writes are serialised anyway).
  int postgresConnections = 8;
  /// Board changes (in this process) between folds of the rank log into the rank
  /// counts (see rank_index.h); a position reads what is not folded yet, so this
  /// trades a little work per read for less per write. 0: only at start.
  int rankFoldInterval = 256;
};

/// The game-backend service on one store: titles, players and their logins,
/// session tickets, display names, statistics and leaderboards, title data.
///
/// The store is an SQLite file (one serving process; sessions and leaderboard
/// pages are cached in memory) or a PostgreSQL database, which any number of
/// serving processes share: then nothing is answered from memory that another
/// process may have changed. Either way the server creates and migrates the
/// schema itself.
///
/// Thread-safe: any number of threads may call it at once. SQLite work is
/// serialised on one connection, PostgreSQL work spread over a few; password
/// hashing, the slow part of e-mail logins, runs in parallel outside that.
class Service {
 public:
  /// Opens or creates the SQLite store `file`; throws DatabaseError when it cannot serve.
  explicit Service(const std::filesystem::path& file, ServiceOptions options = {});
  /// Opens the store `address`: a PostgreSQL connection URI (`postgresql://...`) or
  /// an SQLite file. Throws DatabaseError when it cannot serve.
  explicit Service(const std::string& address, ServiceOptions options = {});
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
  /// Where the session player stands on a statistic's leaderboard in the session's
  /// title: the entry as the board's pages show it, at the same position; none when
  /// the player has no score there. Costs a few short index ranges, however many
  /// players rank ahead.
  Outcome<std::optional<LeaderboardEntry>> GetPlayerRank(std::string_view ticket, std::string_view statisticName);
  /// GetLeaderboard's page as the text of its JSON answer; a page answered from
  /// memory was encoded once, when it was read from the store.
  Outcome<std::shared_ptr<const std::string>> GetLeaderboardAnswer(std::string_view ticket,
                                                                   const GetLeaderboardRequest& request);
  /// Reads the session title's data.
  Outcome<GetTitleDataResult> GetTitleData(std::string_view ticket, const GetTitleDataRequest& request);

  /// True when other processes may serve the same store (PostgreSQL).
  bool shared() const;
  /// Rate-limit buckets in the store, for limits that must hold across all the
  /// processes serving it; null when this process is the store's only server.
  TokenBuckets* sharedBuckets();

 private:
  struct Store;
  struct Slot;
  class Lease;
  class LazyLease;
  class StoreBuckets;
  class SessionLookups;
  class SubmissionGroups;

  // Runs `work` (which opens its own transaction) on a pooled connection, again
  // when it lost a race with another connection.
  template <class Work>
  auto Retrying(Work work);
  void BoardChanged(Slot& slot);
  // Folds the rank log into the rank counts (failures leave it for the next time).
  void FoldRanks();

  std::int64_t Now() const;
  struct PageEntry;
  Outcome<std::shared_ptr<const PageEntry>> LeaderboardPage(std::string_view ticket,
                                                            const GetLeaderboardRequest& request);

  /// A hash of no one's password, verified against for an unknown address so that
  /// an unknown address and a wrong password cost the same time.
  const std::string& DecoyHash();

  ServiceOptions options_;
  PasswordHasher hasher_;
  std::once_flag decoyOnce_;
  std::string decoyHash_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  std::unique_ptr<StoreBuckets> buckets_;
  std::unique_ptr<SessionLookups> lookups_;
  std::unique_ptr<SubmissionGroups> submissions_;
};

}  // namespace backend
