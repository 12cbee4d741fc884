#include "backend/service/rank_index.h"

#include <string>

#include "backend/service/transaction.h"

namespace backend {
namespace {

// The key of an entry is CAST(value AS BIGINT) + 2147483648; level L buckets it by
// key / 256^(3 - L). A key ranks ahead of another exactly when, at the first level
// where their buckets differ, its bucket is the higher one.
std::string FindSql() {
  const char* divisors[] = {"16777216", "65536", "256", "1"};
  std::string sql =
      "WITH me AS (SELECT s.value, s.seq, CAST(s.value AS BIGINT) + 2147483648 AS k, p.display_name "
      "FROM statistics s JOIN players p ON p.id = s.player_id "
      "WHERE s.player_id = ?3 AND s.name = ?2 AND s.title_id = ?1) "
      "SELECT me.value, me.display_name, "
      // Equal values rank by who reached them first (then by player id, as the pages do).
      "(SELECT count(*) FROM statistics e WHERE e.title_id = ?1 AND e.name = ?2 AND e.value = me.value "
      "AND (e.seq, e.player_id) < (me.seq, ?3)) "
      "+ (SELECT CAST(coalesce(sum(d.delta), 0) AS BIGINT) FROM rank_pending d "
      "WHERE d.title_id = ?1 AND d.name = ?2 AND d.key > me.k)";
  for (int level = 0; level < 4; ++level) {
    sql +=
        " + (SELECT CAST(coalesce(sum(c.count), 0) AS BIGINT) FROM rank_counts c WHERE c.title_id = ?1 AND "
        "c.name = ?2 AND c.level = " +
        std::to_string(level) + " AND c.bucket > me.k / " + divisors[level];
    // Within the bucket one level up.
    if (level > 0) sql += std::string(" AND c.bucket < (me.k / ") + divisors[level - 1] + " + 1) * 256";
    sql += ")";
  }
  return sql + " FROM me";
}

std::string FoldSql() {
  const char* divisors[] = {"16777216", "65536", "256", "1"};
  std::string changes;
  for (int level = 0; level < 4; ++level) {
    if (level > 0) changes += " UNION ALL ";
    changes += "SELECT title_id, name, " + std::to_string(level) + " AS level, key / " + divisors[level] +
               " AS bucket, sum(delta) AS total FROM rank_pending GROUP BY title_id, name, key / " + divisors[level];
  }
  // The WHERE also tells SQLite that ON CONFLICT belongs to the INSERT.
  return "INSERT INTO rank_counts(title_id, name, level, bucket, count) SELECT title_id, name, level, bucket, total "
         "FROM (" +
         changes +
         ") AS changes WHERE total <> 0 "
         "ON CONFLICT(title_id, name, level, bucket) DO UPDATE SET count = rank_counts.count + excluded.count";
}

}  // namespace

RankIndex::RankIndex(SqlConnection& connection)
    : db_(connection),
      find_(connection.Prepare(FindSql())),
      foldCounts_(connection.Prepare(FoldSql())),
      // PostgreSQL: at repeatable read this deletes exactly the rows the fold
      // summed (its snapshot's); rows logged since stay for the next fold.
      clearPending_(connection.Prepare("DELETE FROM rank_pending")) {
  if (connection.engine() == SqlEngine::Postgres)
    takeTurn_ = connection.Prepare("SELECT pg_try_advisory_xact_lock(7350002)");
}

std::optional<Standing> RankIndex::Find(const std::string& titleId, const std::string& statistic,
                                        const std::string& playerId) {
  StatementUse use(find_);
  if (!use->Bind(1, titleId).Bind(2, statistic).Bind(3, playerId).Step()) return std::nullopt;
  return Standing{use->Int(2), static_cast<std::int32_t>(use->Int(0)), use->OptionalText(1)};
}

bool RankIndex::Fold() {
  Transaction transaction(db_);
  if (takeTurn_) {
    StatementUse turn(takeTurn_);
    // Another fold under way takes in what is logged now; this one would only wait for it.
    if (!turn->Step() || turn->Text(0) != "t") return false;
  }
  {
    StatementUse fold(foldCounts_);
    fold->Step();
  }
  {
    StatementUse clear(clearPending_);
    clear->Step();
  }
  transaction.Commit();
  return true;
}

}  // namespace backend
