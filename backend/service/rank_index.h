#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/service/sql_connection.h"

namespace backend {

/// Where one player stands on one leaderboard.
struct Standing {
  /// How many entries rank ahead (the 0-based position on the board's pages).
  std::int64_t position = 0;
  std::int32_t value = 0;
  std::optional<std::string> displayName;
};

/// Order statistics of every leaderboard, kept in the store, so that a player's
/// position costs a few short index ranges instead of a count over everyone ahead.
///
/// Each score maps to a key (the value shifted to 0 .. 2^32 - 1, higher ranks
/// higher) and `rank_counts` holds, per board, how many entries fall in each
/// bucket of 2^24, 2^16, 2^8 and 1 keys (levels 0 to 3). The entries ahead of a
/// key are the counts of the higher buckets beside it at each level, at most 255
/// rows per level, plus the equal values reached earlier, counted straight from
/// the board's index.
///
/// Writers never touch the counts: triggers on `statistics` log every change as
/// +1/-1 rows in `rank_pending` (inserts only, so concurrent writers in any number
/// of processes never wait for one another), and Fold() moves that log into the
/// counts now and then. A position adds the log not yet folded, read in the same
/// statement, so it is exact at any moment.
class RankIndex {
 public:
  /// Prepares the statements on `connection`, which must outlive this.
  explicit RankIndex(SqlConnection& connection);

  /// Where `playerId` stands on the board `statistic` of `titleId`; none when the
  /// player has no score there. One statement: its snapshot is consistent.
  std::optional<Standing> Find(const std::string& titleId, const std::string& statistic, const std::string& playerId);

  /// Moves the logged changes into the counts, in a transaction of its own.
  /// Returns false when another connection is at it (PostgreSQL); throws
  /// ConflictError when it lost a race, which running it again resolves.
  bool Fold();

 private:
  SqlConnection& db_;
  std::unique_ptr<SqlStatement> find_;
  std::unique_ptr<SqlStatement> foldCounts_;
  std::unique_ptr<SqlStatement> clearPending_;
  std::unique_ptr<SqlStatement> takeTurn_;
};

}  // namespace backend
