/*
 * Holds the schema steps as one SQL script per engine and applies those a store still lacks.
 * Migrate() walks the table in order: each pass opens a transaction, reads the recorded version,
 * and either skips the entry or runs its script and records its number before committing. Older
 * SQLite stores enter through LegacyVersion(), whose answer is copied into schema_migrations. The
 * version is read afresh in each pass, so the store and not a variable decides what runs. When a
 * script fails, the steps committed by earlier passes stay, and the next start goes on from there.
 */
#include "backend/service/migrations.h"

#include <string>

#include "backend/service/transaction.h"

namespace backend {
namespace {

// One schema step, written once per engine. The same number is recorded whichever script runs, so
// both must leave tables that the shared SQL can use. Versions must rise down the table: Migrate()
// skips entries at or below the recorded version, and LatestSchemaVersion() reads the last entry.
struct Migration {
  int version;
  // In step 3 the key of a score is value + 2147483648, which maps the 32-bit range to
  // 0..4294967295, so the integer divisions keep the order of the scores. A value of 5 has the key
  // 2147483653 and is counted in bucket 128 at level 0, 32768 at level 1, 8388608 at level 2 and
  // 2147483653 at level 3. Changing it to 7 makes the update trigger log -1 for that key and +1
  // for 2147483655.
  const char* sqlite;
  // Step 1 has no IF NOT EXISTS here, so it fails on a database that already holds these tables.
  // In step 3 one function serves all the triggers: an insert logs only the new row, a delete only
  // the old one, an update both. The trigger named statistics_rank_insert also fires on deletes.
  const char* postgres;
};

// Never edit a migration that has shipped: add the next one.
const Migration kMigrations[] = {
    {1,
     R"sql(
CREATE TABLE IF NOT EXISTS titles(id TEXT PRIMARY KEY, created_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY, title_id TEXT NOT NULL REFERENCES titles(id), display_name TEXT,
  created_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS custom_ids(
  title_id TEXT NOT NULL, custom_id TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id),
  PRIMARY KEY(title_id, custom_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS email_accounts(
  title_id TEXT NOT NULL, email TEXT NOT NULL, password_hash TEXT NOT NULL, username TEXT,
  player_id TEXT NOT NULL UNIQUE REFERENCES players(id), PRIMARY KEY(title_id, email)) WITHOUT ROWID;
CREATE UNIQUE INDEX IF NOT EXISTS email_accounts_username
  ON email_accounts(title_id, username COLLATE NOCASE) WHERE username IS NOT NULL;
CREATE TABLE IF NOT EXISTS sessions(
  digest BLOB PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), title_id TEXT NOT NULL,
  expires_at INTEGER NOT NULL, issued INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player_id, issued);
CREATE TABLE IF NOT EXISTS statistic_settings(
  title_id TEXT NOT NULL REFERENCES titles(id), name TEXT NOT NULL, aggregation TEXT NOT NULL,
  PRIMARY KEY(title_id, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics(
  player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL, title_id TEXT NOT NULL,
  value INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(player_id, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_rank ON statistics(title_id, name, value DESC, seq);
CREATE TABLE IF NOT EXISTS title_data(
  title_id TEXT NOT NULL REFERENCES titles(id), key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY(title_id, key)) WITHOUT ROWID;
)sql",
     R"sql(
CREATE TABLE titles(id TEXT PRIMARY KEY, created_at BIGINT NOT NULL);
CREATE TABLE players(
  id TEXT PRIMARY KEY, title_id TEXT NOT NULL REFERENCES titles(id), display_name TEXT,
  created_at BIGINT NOT NULL);
CREATE TABLE custom_ids(
  title_id TEXT NOT NULL, custom_id TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id),
  PRIMARY KEY(title_id, custom_id));
CREATE TABLE email_accounts(
  title_id TEXT NOT NULL, email TEXT NOT NULL, password_hash TEXT NOT NULL, username TEXT,
  player_id TEXT NOT NULL UNIQUE REFERENCES players(id), PRIMARY KEY(title_id, email));
CREATE TABLE sessions(
  digest BYTEA PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), title_id TEXT NOT NULL,
  expires_at BIGINT NOT NULL, issued BIGINT NOT NULL);
CREATE INDEX sessions_player ON sessions(player_id, issued);
CREATE TABLE statistic_settings(
  title_id TEXT NOT NULL REFERENCES titles(id), name TEXT NOT NULL, aggregation TEXT NOT NULL,
  PRIMARY KEY(title_id, name));
CREATE TABLE statistics(
  player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL, title_id TEXT NOT NULL,
  value INTEGER NOT NULL, seq BIGINT NOT NULL, PRIMARY KEY(player_id, name));
CREATE INDEX statistics_rank ON statistics(title_id, name, value DESC, seq);
CREATE TABLE title_data(
  title_id TEXT NOT NULL REFERENCES titles(id), key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY(title_id, key));
)sql"},
    // User names compare through lower() (both engines have it; they are ASCII);
    // token buckets shared by every server process on the store (PostgreSQL keeps
    // them out of its write-ahead log: losing them in a crash only refills them);
    // the board version that tells other processes' page caches what changed.
    {2,
     R"sql(
DROP INDEX IF EXISTS email_accounts_username;
CREATE UNIQUE INDEX email_accounts_username ON email_accounts(title_id, lower(username))
  WHERE username IS NOT NULL;
CREATE TABLE rate_buckets(
  key TEXT PRIMARY KEY, tokens REAL NOT NULL, updated REAL NOT NULL, full_at REAL NOT NULL) WITHOUT ROWID;
CREATE INDEX rate_buckets_full ON rate_buckets(full_at);
)sql",
     R"sql(
CREATE UNIQUE INDEX email_accounts_username ON email_accounts(title_id, lower(username))
  WHERE username IS NOT NULL;
CREATE UNLOGGED TABLE rate_buckets(
  key TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL, updated DOUBLE PRECISION NOT NULL,
  full_at DOUBLE PRECISION NOT NULL);
CREATE INDEX rate_buckets_full ON rate_buckets(full_at);
CREATE SEQUENCE board_version;
)sql"},
    // Order statistics of the leaderboards (see rank_index.h): counts per score
    // bucket at four levels, filled here from the scores already stored, and the
    // log of changes that triggers keep and the server folds into the counts.
    // Equal values and seq rank by player id last, on the pages as in the counts;
    // SQLite's index holds the player id already (the table's key).
    {3,
     R"sql(
CREATE TABLE rank_counts(
  title_id TEXT NOT NULL, name TEXT NOT NULL, level INTEGER NOT NULL, bucket INTEGER NOT NULL,
  count INTEGER NOT NULL, PRIMARY KEY(title_id, name, level, bucket)) WITHOUT ROWID;
CREATE TABLE rank_pending(title_id TEXT NOT NULL, name TEXT NOT NULL, key INTEGER NOT NULL, delta INTEGER NOT NULL);
CREATE TRIGGER statistics_rank_insert AFTER INSERT ON statistics BEGIN
  INSERT INTO rank_pending(title_id, name, key, delta) VALUES(NEW.title_id, NEW.name, NEW.value + 2147483648, 1);
END;
CREATE TRIGGER statistics_rank_update AFTER UPDATE OF title_id, name, value ON statistics
  WHEN OLD.value <> NEW.value OR OLD.name <> NEW.name OR OLD.title_id <> NEW.title_id BEGIN
  INSERT INTO rank_pending(title_id, name, key, delta) VALUES(OLD.title_id, OLD.name, OLD.value + 2147483648, -1);
  INSERT INTO rank_pending(title_id, name, key, delta) VALUES(NEW.title_id, NEW.name, NEW.value + 2147483648, 1);
END;
CREATE TRIGGER statistics_rank_delete AFTER DELETE ON statistics BEGIN
  INSERT INTO rank_pending(title_id, name, key, delta) VALUES(OLD.title_id, OLD.name, OLD.value + 2147483648, -1);
END;
INSERT INTO rank_counts(title_id, name, level, bucket, count)
SELECT title_id, name, 0, (CAST(value AS BIGINT) + 2147483648) / 16777216, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 1, (CAST(value AS BIGINT) + 2147483648) / 65536, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 2, (CAST(value AS BIGINT) + 2147483648) / 256, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 3, CAST(value AS BIGINT) + 2147483648, count(*) FROM statistics GROUP BY 1, 2, 3, 4;
)sql",
     R"sql(
CREATE TABLE rank_counts(
  title_id TEXT NOT NULL, name TEXT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL,
  count BIGINT NOT NULL, PRIMARY KEY(title_id, name, level, bucket));
CREATE TABLE rank_pending(title_id TEXT NOT NULL, name TEXT NOT NULL, key BIGINT NOT NULL, delta INTEGER NOT NULL);
CREATE FUNCTION statistics_rank_log() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    INSERT INTO rank_pending(title_id, name, key, delta)
      VALUES(OLD.title_id, OLD.name, CAST(OLD.value AS BIGINT) + 2147483648, -1);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    INSERT INTO rank_pending(title_id, name, key, delta)
      VALUES(NEW.title_id, NEW.name, CAST(NEW.value AS BIGINT) + 2147483648, 1);
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER statistics_rank_insert AFTER INSERT OR DELETE ON statistics
  FOR EACH ROW EXECUTE FUNCTION statistics_rank_log();
CREATE TRIGGER statistics_rank_update AFTER UPDATE OF title_id, name, value ON statistics
  FOR EACH ROW WHEN (OLD.value <> NEW.value OR OLD.name <> NEW.name OR OLD.title_id <> NEW.title_id)
  EXECUTE FUNCTION statistics_rank_log();
DROP INDEX statistics_rank;
CREATE INDEX statistics_rank ON statistics(title_id, name, value DESC, seq, player_id);
INSERT INTO rank_counts(title_id, name, level, bucket, count)
SELECT title_id, name, 0, (CAST(value AS BIGINT) + 2147483648) / 16777216, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 1, (CAST(value AS BIGINT) + 2147483648) / 65536, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 2, (CAST(value AS BIGINT) + 2147483648) / 256, count(*) FROM statistics GROUP BY 1, 2, 3, 4
UNION ALL
SELECT title_id, name, 3, CAST(value AS BIGINT) + 2147483648, count(*) FROM statistics GROUP BY 1, 2, 3, 4;
)sql"},
};

// Stores made before the migrations table kept their version in SQLite's user_version.
int LegacyVersion(SqlConnection& connection) {
  if (connection.engine() != SqlEngine::Sqlite) return 0;
  std::unique_ptr<SqlStatement> version = connection.Prepare("PRAGMA user_version");
  version->Step();
  return static_cast<int>(version->Int(0));
}

}  // namespace

// Relies on the order of the table: the last of the three entries, index 2, has version 3.
int LatestSchemaVersion() { return kMigrations[std::size(kMigrations) - 1].version; }

void Migrate(SqlConnection& connection) {
  const bool postgres = connection.engine() == SqlEngine::Postgres;
  for (const Migration& migration : kMigrations) {
    Transaction transaction(connection);
    // Servers starting together take turns here (SQLite's write lock does the same).
    if (postgres) connection.Execute("SELECT pg_advisory_xact_lock(7350001)");
    // Must come before the read below, which would fail on a new store. It is repeated in each
    // pass because a pass that skips its entry does not commit the table it made.
    connection.Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    int current = 0;
    {
      // max() over an empty table still gives one row, holding NULL, so IsNull() and not Step()
      // detects a store with no record. The enclosing block destroys the statement before the
      // script runs: SQLite refuses to drop an index while a read on the connection is unfinished,
      // and step 2 drops one.
      std::unique_ptr<SqlStatement> latest = connection.Prepare("SELECT max(version) FROM schema_migrations");
      if (latest->Step() && !latest->IsNull(0)) current = static_cast<int>(latest->Int(0));
    }
    if (current == 0) {
      int legacy = LegacyVersion(connection);
      if (legacy > 0) {
        // One row is enough, as only the maximum is read: legacy version 2 gets a row 2 and no row
        // 1. applied_at is 0 because user_version carries no time.
        std::unique_ptr<SqlStatement> record =
            connection.Prepare("INSERT INTO schema_migrations(version, applied_at) VALUES(?1, 0)");
        record->Bind(1, std::int64_t{legacy}).Step();
        current = legacy;
      }
    }
    // Comes before any script, so a store with an unknown schema is not altered: a recorded 4
    // against the latest 3 throws in the first pass. A legacy version goes through the same test.
    if (current > LatestSchemaVersion()) {
      throw DatabaseError("the store has schema version " + std::to_string(current) +
                          ", made by a newer server (this one knows up to " + std::to_string(LatestSchemaVersion()) +
                          ")");
    }
    // Leaves without Commit(), so a legacy row inserted above is not kept by this pass. With a
    // legacy version of 1, pass 1 ends here; pass 2 inserts that row again, runs script 2 and
    // commits rows 1 and 2 together.
    if (migration.version <= current) continue;
    connection.Execute(postgres ? migration.postgres : migration.sqlite);
    std::unique_ptr<SqlStatement> record = connection.Prepare(
        postgres
            ? "INSERT INTO schema_migrations(version, applied_at) VALUES(?1, extract(epoch from now())::bigint)"
            : "INSERT INTO schema_migrations(version, applied_at) VALUES(?1, CAST(strftime('%s', 'now') AS INTEGER))");
    record->Bind(1, std::int64_t{migration.version}).Step();
    // The statement would otherwise live to the end of the loop body, past the commit. Dropping it
    // first leaves none of this function's statements open when the transaction ends.
    record.reset();
    transaction.Commit();
  }
}

}  // namespace backend
