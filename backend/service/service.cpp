#include "backend/service/service.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/protocol_json.h"
#include "backend/service/migrations.h"
#include "backend/service/postgres_connection.h"
#include "backend/service/rank_index.h"
#include "backend/service/session_ticket.h"
#include "backend/service/transaction.h"
#include "backend/service/wal_checkpointer.h"
#include "backend/validation.h"

namespace backend {
namespace {

// A player logs in afresh in every scene; older tickets beyond these are dropped.
constexpr int kMaxSessionsPerPlayer = 20;
constexpr std::size_t kMaxStatisticsPerRequest = 25;
constexpr std::int32_t kMaxLeaderboardPage = 100;
// Races lost to another connection (PostgreSQL) are run again up to this often,
// after a random pause that doubles each time (up to about 13 ms).
constexpr int kMaxAttempts = 40;

BackendError Invalid(std::string message) { return BackendError::Make(ErrorCode::InvalidParams, std::move(message)); }

BackendError NotAuthenticated() {
  return BackendError::Make(ErrorCode::NotAuthenticated, "the session ticket is missing, unknown or expired");
}

// Text that players type and that others will see: well-formed, printable, bounded,
// and read as it shows (no hidden or reordering characters to spoof another name).
bool IsPlainText(std::string_view text, std::size_t maxCharacters) {
  return validation::IsUtf8(text) && !validation::HasHiddenCharacter(text) &&
         validation::CharacterCount(text) <= maxCharacters;
}

std::string NewPlayerId() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  // Player ids have always been upper-case hex; stored accounts keep them so.
  std::string id(hex);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

Outcome<std::string> CheckTitleId(std::string_view titleId) {
  std::optional<std::string> id = validation::NormalizeTitleId(titleId);
  if (!id) return Invalid("titleId must be five hexadecimal digits");
  return *id;
}

struct Session {
  std::string playerId;
  std::string titleId;
  // Shared stores: the board version, read in the same query as the session (a
  // leaderboard read then costs the store one round trip).
  std::uint64_t boardVersion = 0;
};

}  // namespace

// One pooled connection with its prepared statements and the storage steps built
// from them. Used by one request at a time.
struct Service::Slot {
  explicit Slot(std::unique_ptr<SqlConnection> opened) : connection(std::move(opened)) {}

  std::unique_ptr<SqlConnection> connection;
  SqlConnection& db = *connection;
  std::unique_ptr<SqlStatement> Prepare(std::string_view sql) { return db.Prepare(sql); }

  std::unique_ptr<SqlStatement> selectTitle = Prepare("SELECT 1 FROM titles WHERE id = ?1");
  std::unique_ptr<SqlStatement> insertTitle =
      Prepare("INSERT INTO titles(id, created_at) VALUES(?1, ?2) ON CONFLICT DO NOTHING RETURNING 1");
  std::unique_ptr<SqlStatement> upsertTitleData = Prepare(
      "INSERT INTO title_data(title_id, key, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(title_id, key) DO UPDATE SET value = excluded.value");
  std::unique_ptr<SqlStatement> upsertAggregation = Prepare(
      "INSERT INTO statistic_settings(title_id, name, aggregation) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(title_id, name) DO UPDATE SET aggregation = excluded.aggregation");
  std::unique_ptr<SqlStatement> selectCustomId =
      Prepare("SELECT player_id FROM custom_ids WHERE title_id = ?1 AND custom_id = ?2");
  std::unique_ptr<SqlStatement> insertPlayer =
      Prepare("INSERT INTO players(id, title_id, created_at) VALUES(?1, ?2, ?3)");
  std::unique_ptr<SqlStatement> insertCustomId =
      Prepare("INSERT INTO custom_ids(title_id, custom_id, player_id) VALUES(?1, ?2, ?3)");
  std::unique_ptr<SqlStatement> selectEmail =
      Prepare("SELECT player_id, password_hash FROM email_accounts WHERE title_id = ?1 AND email = ?2");
  std::unique_ptr<SqlStatement> selectUsername = Prepare(
      "SELECT 1 FROM email_accounts WHERE title_id = ?1 AND username IS NOT NULL "
      "AND lower(username) = lower(?2)");
  std::unique_ptr<SqlStatement> insertEmail = Prepare(
      "INSERT INTO email_accounts(title_id, email, password_hash, username, player_id) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  std::unique_ptr<SqlStatement> updatePasswordHash =
      Prepare("UPDATE email_accounts SET password_hash = ?3 WHERE title_id = ?1 AND email = ?2");
  std::unique_ptr<SqlStatement> insertSession =
      Prepare("INSERT INTO sessions(digest, player_id, title_id, expires_at, issued) VALUES(?1, ?2, ?3, ?4, ?5)");
  std::unique_ptr<SqlStatement> pruneSessions = Prepare(
      "DELETE FROM sessions WHERE player_id = ?1 AND (expires_at <= ?2 OR digest NOT IN "
      "(SELECT digest FROM sessions WHERE player_id = ?1 ORDER BY issued DESC LIMIT ?3)) "
      "RETURNING digest");
  std::unique_ptr<SqlStatement> selectSession =
      Prepare("SELECT player_id, title_id, expires_at FROM sessions WHERE digest = ?1");
  std::unique_ptr<SqlStatement> selectDisplayName = Prepare("SELECT display_name FROM players WHERE id = ?1");
  std::unique_ptr<SqlStatement> updateDisplayName = Prepare("UPDATE players SET display_name = ?2 WHERE id = ?1");
  // ?1 player, ?2 statistic, ?3 title, ?4 value, ?5 sequence. Combines with the
  // stored value by the statistic's aggregation, in the store, so that one
  // statement does it; gives a row when the value changed (or is new).
  std::unique_ptr<SqlStatement> upsertStatistic = Prepare(
      "INSERT INTO statistics(player_id, name, title_id, value, seq) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(player_id, name) DO UPDATE SET value = " +
      CombinedValueSql() + ", seq = excluded.seq WHERE " + CombinedValueSql() + " <> statistics.value RETURNING 1");
  // Equal values rank by who reached them first; the player id settles the rest
  // (two processes may take the same sequence number).
  std::unique_ptr<SqlStatement> selectLeaderboard = Prepare(
      "SELECT s.player_id, s.value, p.display_name FROM statistics s "
      "JOIN players p ON p.id = s.player_id WHERE s.title_id = ?1 AND s.name = ?2 "
      "ORDER BY s.value DESC, s.seq ASC, s.player_id ASC LIMIT ?3 OFFSET ?4");
  RankIndex ranks{db};
  std::unique_ptr<SqlStatement> selectTitleData =
      Prepare("SELECT value FROM title_data WHERE title_id = ?1 AND key = ?2");
  std::unique_ptr<SqlStatement> selectAllTitleData =
      Prepare("SELECT key, value FROM title_data WHERE title_id = ?1 ORDER BY key");
  // Shared stores only (PostgreSQL): the board version (read with the session: a
  // fresh sequence holds 1 before its first nextval() as well as after it) and the
  // rate-limit buckets.
  std::unique_ptr<SqlStatement> bumpBoardVersion;
  std::unique_ptr<SqlStatement> takeToken;
  std::unique_ptr<SqlStatement> selectBucket;
  std::unique_ptr<SqlStatement> sweepBuckets;

  void PrepareShared() {
    selectSession = Prepare(
        "SELECT player_id, title_id, expires_at, (SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM "
        "board_version) FROM sessions WHERE digest = ?1");
    bumpBoardVersion = Prepare("SELECT nextval('board_version')");
    // ?1 key, ?2 burst, ?3 tokens per second, ?4 now (seconds). A new bucket starts full.
    // The casts tell PostgreSQL the parameters' type; SQLite reads them as REAL too.
    std::string sql =
        "INSERT INTO rate_buckets(key, tokens, updated, full_at) VALUES(?1, BURST - 1, NOW, NOW + 1 / RATE) "
        "ON CONFLICT(key) DO UPDATE SET tokens = REFILLED - 1, updated = NOW, full_at = NOW + (BURST - REFILLED + 1) "
        "/ RATE WHERE REFILLED >= 1 RETURNING tokens";
    const std::pair<std::string, std::string> names[] = {
        {"REFILLED",
         "(CASE WHEN rate_buckets.tokens + ELAPSED * RATE < BURST THEN rate_buckets.tokens + ELAPSED * RATE "
         "ELSE BURST END)"},
        {"ELAPSED", "(CASE WHEN NOW > rate_buckets.updated THEN NOW - rate_buckets.updated ELSE 0 END)"},
        {"BURST", "CAST(?2 AS DOUBLE PRECISION)"},
        {"RATE", "CAST(?3 AS DOUBLE PRECISION)"},
        {"NOW", "CAST(?4 AS DOUBLE PRECISION)"}};
    for (const auto& [name, text] : names) {
      for (std::size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + text.size())) {
        sql.replace(at, name.size(), text);
      }
    }
    takeToken = Prepare(sql);
    selectBucket = Prepare("SELECT tokens, updated FROM rate_buckets WHERE key = ?1");
    sweepBuckets = Prepare("DELETE FROM rate_buckets WHERE full_at < CAST(?1 AS DOUBLE PRECISION)");
  }

  // Shared stores: the board version and the sessions of up to `count` digests in
  // one query (?1 to ?N, N the next power of two; pad with a repeated digest). It
  // always yields a row, with NULL session columns when none matches.
  static constexpr std::size_t kMaxSessionsPerLookup = 64;
  std::unique_ptr<SqlStatement> selectSessions[7];
  SqlStatement& SessionsStatement(std::size_t count, std::size_t& parameters) {
    std::size_t size = 0;
    parameters = 1;
    while (parameters < count) {
      parameters *= 2;
      ++size;
    }
    std::unique_ptr<SqlStatement>& statement = selectSessions[size];
    if (!statement) {
      std::string list;
      for (std::size_t i = 1; i <= parameters; ++i) list += (i == 1 ? "?" : ", ?") + std::to_string(i);
      statement = Prepare(
          "SELECT v.version, s.digest, s.player_id, s.title_id, s.expires_at FROM (SELECT CASE WHEN is_called "
          "THEN last_value ELSE 0 END AS version FROM board_version) v LEFT JOIN sessions s ON s.digest IN (" +
          list + ")");
    }
    return *statement;
  }

  bool TitleExists(const std::string& titleId) {
    StatementUse use(selectTitle);
    return use->Bind(1, titleId).Step();
  }

  std::optional<std::string> DisplayName(const std::string& playerId) {
    StatementUse use(selectDisplayName);
    if (!use->Bind(1, playerId).Step()) return std::nullopt;
    return use->OptionalText(0);
  }

  // A clash of random ids fails the insert; the transaction is then run again.
  std::string CreatePlayer(const std::string& titleId, std::int64_t now) {
    std::string id = NewPlayerId();
    StatementUse use(insertPlayer);
    use->Bind(1, id).Bind(2, titleId).Bind(3, now).Step();
    return id;
  }

  // The stored value (statistics.value) combined with the submitted one
  // (excluded.value) by the statistic's aggregation (the maximum when unset).
  static std::string CombinedValueSql() {
    const std::string stored = "CAST(statistics.value AS BIGINT)";
    const std::string sum = "(" + stored + " + excluded.value)";
    auto name = [](Aggregation aggregation) {
      std::string quoted(1, '\'');
      quoted.append(AggregationName(aggregation));
      quoted.push_back('\'');
      return quoted;
    };
    return "(CASE (SELECT aggregation FROM statistic_settings WHERE title_id = ?3 AND name = ?2) WHEN " +
           name(Aggregation::Last) + " THEN excluded.value WHEN " + name(Aggregation::Minimum) +
           " THEN (CASE WHEN excluded.value < statistics.value THEN excluded.value ELSE statistics.value END) WHEN " +
           name(Aggregation::Sum) + " THEN (CASE WHEN " + sum + " > 2147483647 THEN 2147483647 WHEN " + sum +
           " < -2147483648 THEN -2147483648 ELSE " + sum +
           " END) ELSE (CASE WHEN excluded.value > statistics.value THEN excluded.value ELSE statistics.value END) "
           "END)";
  }

  void BindSubmission(const Session& session, const StatisticUpdate& update, std::int64_t sequence) {
    upsertStatistic->Bind(1, session.playerId).Bind(2, update.statisticName).Bind(3, session.titleId);
    upsertStatistic->Bind(4, update.value).Bind(5, sequence);
  }
};

// A leaderboard page and the text of its answer, shared by every request it serves.
struct Service::PageEntry {
  GetLeaderboardResult page;
  std::string answer;
};

struct Service::Store {
  struct LiveSession {
    Session session;
    std::int64_t expiresAt = 0;
  };
  struct CachedPage {
    std::shared_ptr<const PageEntry> page;
    std::uint64_t version = 0;
    std::chrono::steady_clock::time_point loaded;
  };

  Store(std::string storeAddress, bool isShared, bool waitsForDisk)
      : address(std::move(storeAddress)), waitForDisk(waitsForDisk), shared(isShared) {}

  // A connection with its statements, ready to serve.
  std::unique_ptr<Slot> Open(std::unique_ptr<SqlConnection> connection = nullptr) {
    auto slot =
        std::make_unique<Slot>(connection ? std::move(connection) : OpenSqlConnection(address, true, waitForDisk));
    if (shared) slot->PrepareShared();
    return slot;
  }

  const std::string address;
  const bool waitForDisk;

  // Grouped commits (SQLite): waits until the commit numbered `commit` of the
  // connection is durable, committing for everyone whose work is done when no one
  // else is at it. Throws DatabaseError when the group it belonged to failed.
  void MakeDurable(std::uint64_t commit);

  struct FailedGroup {
    std::uint64_t from;
    std::uint64_t to;
    std::string message;
  };
  std::mutex groupMutex;
  std::condition_variable groupDone;
  bool committing = false;
  std::uint64_t durable = 0;
  std::vector<FailedGroup> failedGroups;

  // Other processes may change the store (PostgreSQL): sessions are then always
  // looked up, and pages checked against the store's board version.
  const bool shared;

  // Connections not lent out, and how many threads wait for one.
  std::mutex poolMutex;
  std::vector<std::unique_ptr<Slot>> idle;
  int waitingForLease = 0;
  // Connections are lent in the order they were asked for: with more threads than
  // connections, a waiter that keeps losing the wake-up race would otherwise wait
  // without bound (seconds, on a loaded machine) while others come and go. Each
  // waiter is woken on its own, when it is first in line and a connection is idle.
  std::deque<std::condition_variable*> queue;
  void WakeNext() {
    if (!queue.empty() && !idle.empty()) queue.front()->notify_one();
  }

  // The caches below, the board version and the sequence.
  std::mutex cacheMutex;

  void Remember(const std::string& digest, LiveSession session) {
    if (sessions.size() >= kMaxCachedSessions) sessions.clear();
    sessions[digest] = std::move(session);
  }

  // Orders submissions (for the tie-break) and sessions (for pruning): the wall
  // clock in microseconds, kept strictly increasing, so that the order also holds
  // across restarts (and, as well as the processes' clocks agree, across processes).
  std::int64_t NextSequence() {
    auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::lock_guard lock(cacheMutex);
    lastSequence = std::max<std::int64_t>(lastSequence + 1, now);
    return lastSequence;
  }

  // After the commit of a change that can alter a leaderboard page. For shared
  // stores the version lives in the store: a page read after this sees the change.
  void BoardChanged(Slot& slot) {
    if (shared) {
      StatementUse use(slot.bumpBoardVersion);
      use->Step();
      return;
    }
    std::lock_guard lock(cacheMutex);
    ++boardVersion;
  }

  std::string OpenSession(Slot& slot, const std::string& playerId, const std::string& titleId, std::int64_t now,
                          std::int64_t lifetime) {
    SessionTicket ticket = SessionTicket::Generate();
    {
      StatementUse use(slot.insertSession);
      use->Bind(1, ticket.digest()).Bind(2, playerId).Bind(3, titleId).Bind(4, now + lifetime);
      use->Bind(5, NextSequence()).Step();
    }
    std::vector<std::string> pruned;
    {
      StatementUse prune(slot.pruneSessions);
      prune->Bind(1, playerId).Bind(2, now).Bind(3, kMaxSessionsPerPlayer);
      while (prune->Step()) pruned.push_back(prune->Blob(0));
    }
    if (!shared) {
      std::lock_guard lock(cacheMutex);
      Remember(std::string(ticket.digest().begin(), ticket.digest().end()), {{playerId, titleId}, now + lifetime});
      for (const std::string& digest : pruned) sessions.erase(digest);
    }
    return ticket.text();
  }

  // The live session of `digest` on `slot`'s connection (shared stores: with the
  // board version as of the same query); none when the store has no such session.
  std::optional<LiveSession> LookUp(Slot& slot, const SessionTicket::Digest& digest) {
    StatementUse use(slot.selectSession);
    if (!use->Bind(1, digest).Step()) return std::nullopt;
    LiveSession live{{use->Text(0), use->Text(1)}, use->Int(2)};
    if (shared) live.session.boardVersion = static_cast<std::uint64_t>(use->Int(3));
    return live;
  }

  // Finds the live session of `ticket` and checks the title and player that the
  // request names against it. `lookUp(digest)` asks the store (LookUp or a shared
  // lookup) when this process cannot answer from memory.
  template <class LookUpInStore>
  Outcome<Session> AuthenticateWith(LookUpInStore lookUp, std::string_view ticket, std::int64_t now,
                                    const std::optional<std::string>& titleId,
                                    const std::optional<std::string>& playerId) {
    std::optional<SessionTicket::Digest> digest = SessionTicket::DigestOf(ticket);
    if (!digest) return NotAuthenticated();
    return AuthenticateDigest(lookUp, *digest, now, titleId, playerId);
  }

  // The same for a ticket's digest.
  template <class LookUpInStore>
  Outcome<Session> AuthenticateDigest(LookUpInStore lookUp, const SessionTicket::Digest& digest, std::int64_t now,
                                      const std::optional<std::string>& titleId,
                                      const std::optional<std::string>& playerId) {
    std::optional<LiveSession> live;
    std::string key;
    if (!shared) {
      key.assign(digest.begin(), digest.end());
      std::lock_guard lock(cacheMutex);
      auto cached = sessions.find(key);
      if (cached != sessions.end()) live = cached->second;
    }
    if (!live) {
      live = lookUp(digest);
      if (!live) return NotAuthenticated();
      if (!shared) {
        std::lock_guard lock(cacheMutex);
        Remember(key, *live);
      }
    }
    if (live->expiresAt <= now) return NotAuthenticated();
    Session& session = live->session;
    if (titleId && validation::NormalizeTitleId(*titleId) != session.titleId) {
      return BackendError::Make(ErrorCode::NotAuthorized, "the session belongs to another title");
    }
    if (playerId && *playerId != session.playerId) {
      return BackendError::Make(ErrorCode::NotAuthorized, "the session belongs to another player");
    }
    return std::move(session);
  }

  // Authenticate for a request that holds `slot` already.
  Outcome<Session> Authenticate(Slot& slot, std::string_view ticket, std::int64_t now,
                                const std::optional<std::string>& titleId, const std::optional<std::string>& playerId) {
    return AuthenticateWith([&](const SessionTicket::Digest& digest) { return LookUp(slot, digest); }, ticket, now,
                            titleId, playerId);
  }

  // One submission inside the caller's transaction; true when it changed the board.
  // Unchanged values keep their place among equals: ties rank by who got there first.
  bool Submit(Slot& slot, const Session& session, const StatisticUpdate& update) {
    StatementUse use(slot.upsertStatistic);
    slot.BindSubmission(session, update, NextSequence());
    return use->Step();
  }

  // Counts board changes; true once every `interval` of them, when the rank log
  // is due to be folded.
  bool FoldDue(int changes, int interval) {
    if (interval <= 0 || changes == 0) return false;
    return changesSinceFold.fetch_add(changes) + changes >= interval && changesSinceFold.exchange(0) > 0;
  }
  std::atomic<int> changesSinceFold{0};

  // A page from the cache when nothing that could change it has happened since it
  // was read; pages of unshared stores also age out, for writers in other processes.
  // `session` was read just before: its board version is the store's as of now.
  // `slot()` lends a connection, only needed when the page is not in memory.
  template <class GetSlot>
  std::shared_ptr<const PageEntry> Page(GetSlot slot, const Session& session, const std::string& statistic,
                                        std::int32_t start, std::int32_t count) {
    const std::string& titleId = session.titleId;
    std::string key = titleId + '\n' + statistic + '\n' + std::to_string(start) + '\n' + std::to_string(count);
    auto now = std::chrono::steady_clock::now();
    std::uint64_t version = session.boardVersion;
    {
      std::lock_guard lock(cacheMutex);
      if (!shared) version = boardVersion;
      auto it = boards.find(key);
      if (it != boards.end() && it->second.version == version && (shared || now - it->second.loaded < kPageLifetime)) {
        return it->second.page;
      }
    }
    auto entry = std::make_shared<PageEntry>();
    GetLeaderboardResult& page = entry->page;
    {
      StatementUse use(slot().selectLeaderboard);
      use->Bind(1, titleId).Bind(2, statistic).Bind(3, count).Bind(4, start);
      std::int32_t position = start;
      while (use->Step()) {
        page.leaderboard.push_back(
            {position++, use->OptionalText(2), static_cast<std::int32_t>(use->Int(1)), use->Text(0)});
      }
    }
    entry->answer = AnswerText(ToJson(page));
    std::lock_guard lock(cacheMutex);
    if (boards.size() >= kMaxCachedPages) boards.clear();
    boards[key] = CachedPage{entry, version, now};
    return entry;
  }

  static constexpr std::size_t kMaxCachedPages = 1024;
  static constexpr std::chrono::seconds kPageLifetime{1};

  // Live sessions by ticket digest, so that most requests need no lookup. The
  // store stays the authority: misses go to it, and pruned sessions leave here too.
  // Unused for shared stores, where another process may prune a session.
  static constexpr std::size_t kMaxCachedSessions = 200000;
  std::unordered_map<std::string, LiveSession> sessions;

  std::int64_t lastSequence = 0;
  // Bumped by every change that can alter a leaderboard page (unshared stores;
  // shared ones keep it in the store).
  std::uint64_t boardVersion = 0;
  std::unordered_map<std::string, CachedPage> boards;
};

// A connection borrowed from the pool for one request, returned when it ends. A
// connection that failed is replaced by a fresh one on its next use.
class Service::Lease {
 public:
  explicit Lease(Store& store) : store_(store) {
    {
      std::unique_lock lock(store_.poolMutex);
      if (store_.idle.empty() || !store_.queue.empty()) {
        std::condition_variable mine;
        store_.queue.push_back(&mine);
        ++store_.waitingForLease;
        mine.wait(lock, [&] { return store_.queue.front() == &mine && !store_.idle.empty(); });
        store_.queue.pop_front();
        --store_.waitingForLease;
      }
      slot_ = std::move(store_.idle.back());
      store_.idle.pop_back();
      // Another connection may have come back meanwhile: the next in line takes it.
      store_.WakeNext();
    }
    if (!slot_->db.broken()) return;
    try {
      slot_ = store_.Open();
    } catch (...) {
      Return();  // the lost one stays in the pool for the next try
      throw;
    }
  }
  ~Lease() { Return(); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  Slot& operator*() { return *slot_; }
  Slot* operator->() { return slot_.get(); }

 private:
  void Return() {
    {
      std::lock_guard lock(store_.poolMutex);
      store_.idle.push_back(std::move(slot_));
      store_.WakeNext();
    }
  }

  Store& store_;
  std::unique_ptr<Slot> slot_;
};

// A Lease taken on first use: requests that memory can answer take no connection.
class Service::LazyLease {
 public:
  explicit LazyLease(Store& store) : store_(store) {}
  Slot& operator()() {
    if (!lease_) lease_.emplace(store_);
    return **lease_;
  }

 private:
  Store& store_;
  std::optional<Lease> lease_;
};

// Shared stores: the sessions that concurrent requests need, and the board version,
// read in one query for all of them. A request joins the next query that starts
// after it came, never one already under way, so it reads the store as of its
// arrival or later (a session another process pruned, or a board another process
// changed, before this request came is seen), while the store sees a query per
// group of requests, not per request.
class Service::SessionLookups {
 public:
  struct Found {
    std::optional<Store::LiveSession> live;
    std::uint64_t boardVersion = 0;
  };

  explicit SessionLookups(Store& store) : store_(store) {}

  Found Find(const SessionTicket::Digest& digest) {
    Waiter me;
    me.digest = digest;
    std::unique_lock lock(mutex_);
    queued_.push_back(&me);
    while (!me.done) {
      if (running_ >= kMaxRunning || queued_.empty()) {
        done_.wait(lock);
        continue;
      }
      ++running_;
      std::vector<Waiter*> group;
      group.swap(queued_);
      lock.unlock();
      std::exception_ptr failure;
      try {
        Run(group);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      for (Waiter* waiter : group) {
        waiter->failure = failure;
        waiter->done = true;
      }
      --running_;
      done_.notify_all();
    }
    if (me.failure) std::rethrow_exception(me.failure);
    return std::move(me.found);
  }

 private:
  // Queries under way at once: enough to keep a round trip's wait from queueing
  // everyone behind one query, few enough that groups form under load.
  static constexpr int kMaxRunning = 4;

  struct Waiter {
    SessionTicket::Digest digest;
    Found found;
    bool done = false;
    std::exception_ptr failure;
  };

  void Run(const std::vector<Waiter*>& group) {
    Lease lease(store_);
    std::vector<const SessionTicket::Digest*> digests;
    std::vector<Found*> found;
    for (Waiter* waiter : group) {
      digests.push_back(&waiter->digest);
      found.push_back(&waiter->found);
    }
    Query(*lease, digests, found);
  }

 public:
  // The sessions of `digests` and the board version, as of now, into `found` (one
  // for each digest), in a query per kMaxSessionsPerLookup of them.
  static void Query(Slot& slot, const std::vector<const SessionTicket::Digest*>& digests,
                    const std::vector<Found*>& found) {
    for (std::size_t from = 0; from < digests.size(); from += Slot::kMaxSessionsPerLookup) {
      const std::size_t count = std::min(digests.size() - from, Slot::kMaxSessionsPerLookup);
      std::size_t parameters = 0;
      StatementUse use(slot.SessionsStatement(count, parameters));
      for (std::size_t i = 0; i < parameters; ++i) {
        use->Bind(static_cast<int>(i + 1), *digests[from + std::min(i, count - 1)]);
      }
      while (use->Step()) {
        const auto version = static_cast<std::uint64_t>(use->Int(0));
        for (std::size_t i = from; i < from + count; ++i) found[i]->boardVersion = version;
        if (use->IsNull(1)) continue;
        const std::string digest = use->Blob(1);
        for (std::size_t i = from; i < from + count; ++i) {
          const SessionTicket::Digest& wanted = *digests[i];
          if (digest.size() != wanted.size() || std::memcmp(digest.data(), wanted.data(), digest.size()) != 0) {
            continue;
          }
          found[i]->live = Store::LiveSession{{use->Text(2), use->Text(3), version}, use->Int(4)};
        }
      }
    }
  }

 private:
  Store& store_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Waiter*> queued_;
  int running_ = 0;
};

void Service::Store::MakeDurable(std::uint64_t commit) {
  std::unique_lock lock(groupMutex);
  while (durable < commit) {
    if (committing) {
      groupDone.wait(lock);
      continue;
    }
    committing = true;
    lock.unlock();
    // Writers already queued for the connection go first, for a moment at most, and
    // join this group: one wait for the disk then serves them all.
    for (int pause = 0; pause < 40; ++pause) {
      {
        std::lock_guard pool(poolMutex);
        if (waitingForLease == 0) break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(25));
    }
    std::uint64_t upTo = 0;
    std::optional<std::string> failure;
    {
      // Writers at work now finish first and join this group.
      Lease lease(*this);
      upTo = lease->db.deferredCommits();
      try {
        lease->db.CommitDeferred();
      } catch (const DatabaseError& error) {
        failure = error.what();
      }
    }
    lock.lock();
    if (failure) {
      failedGroups.push_back({durable + 1, upTo, *failure});
      if (failedGroups.size() > 64) failedGroups.erase(failedGroups.begin());
    }
    durable = std::max(durable, upTo);
    committing = false;
    groupDone.notify_all();
  }
  for (const FailedGroup& failed : failedGroups) {
    if (commit >= failed.from && commit <= failed.to) throw DatabaseError(failed.message);
  }
}

class Service::StoreBuckets : public TokenBuckets {
 public:
  explicit StoreBuckets(Service& service) : service_(service) {}

  bool Take(const std::string& key, double perSecond, double burst) override {
    const double now = Seconds();
    Lease lease(*service_.store_);
    if (++calls_ % kSweepInterval == 0) {
      StatementUse sweep(lease->sweepBuckets);
      sweep->BindReal(1, now).Step();
    }
    StatementUse use(lease->takeToken);
    return use->Bind(1, key).BindReal(2, burst).BindReal(3, perSecond).BindReal(4, now).Step();
  }

  double Tokens(const std::string& key, double perSecond, double burst) override {
    Lease lease(*service_.store_);
    StatementUse use(lease->selectBucket);
    if (!use->Bind(1, key).Step()) return burst;
    double elapsed = std::max(Seconds() - use->Real(1), 0.0);
    return std::min(burst, use->Real(0) + elapsed * perSecond);
  }

 private:
  static constexpr unsigned kSweepInterval = 4096;

  // The processes serving a store share a wall clock (kept in step by NTP across machines).
  static double Seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

  Service& service_;
  std::atomic<unsigned> calls_{0};
};

Service::Service(const std::filesystem::path& file, ServiceOptions options)
    : Service(file.string(), std::move(options)) {}

Service::Service(const std::string& address, ServiceOptions options)
    : options_(std::move(options)),
      hasher_(options_.passwordCost),
      store_(std::make_unique<Store>(address, IsPostgresAddress(address), options_.waitForDisk)) {
  std::unique_ptr<SqlConnection> first = OpenSqlConnection(address, true, options_.waitForDisk);
  // The schema is brought up to date before any statement is prepared on it.
  Migrate(*first);
  first->CommitDeferred();
  const int connections = store_->shared ? std::max(options_.postgresConnections, 1) : 1;
  for (int i = 0; i < connections; ++i) store_->idle.push_back(store_->Open(std::move(first)));
  // Changes logged before a stop (or written behind the server's back) are folded now.
  FoldRanks();
  if (store_->shared) {
    buckets_ = std::make_unique<StoreBuckets>(*this);
    lookups_ = std::make_unique<SessionLookups>(*store_);
    submissions_ = std::make_unique<SubmissionGroups>(*this);
  } else if (options_.backgroundCheckpoints) {
    store_->idle.front()->db.Execute("PRAGMA wal_autocheckpoint=0");
    checkpointer_ = std::make_unique<WalCheckpointer>(address, std::chrono::milliseconds(500));
  }
}

Service::~Service() = default;

bool Service::shared() const { return store_->shared; }

TokenBuckets* Service::sharedBuckets() { return buckets_.get(); }

template <class Work>
auto Service::Retrying(Work work) {
  for (int attempt = 1;; ++attempt) {
    try {
      std::uint64_t before = 0;
      std::uint64_t after = 0;
      auto result = [&] {
        Lease lease(*store_);
        before = lease->db.deferredCommits();
        auto done = work(*lease);
        after = lease->db.deferredCommits();
        return done;
      }();
      // Grouped commits: answered only once durable (other writers may share the wait).
      if (after > before) store_->MakeDurable(after);
      return result;
    } catch (const ConflictError&) {
      if (attempt == kMaxAttempts) throw;
    } catch (const ConstraintError&) {
      // Another connection inserted the same key first; the next run sees its row.
      if (attempt == kMaxAttempts) throw;
    }
    // Let the winner finish before trying again; random, so that losers do not meet again.
    const std::uint32_t ceiling = 100u << std::min(attempt, 7);
    std::this_thread::sleep_for(std::chrono::microseconds(randombytes_uniform(ceiling)));
  }
}

// Shared stores: the submissions of concurrent requests, checked and written
// together: one query looks up the sessions of a group of requests (as of after
// the last of them came, like the session lookups of reads), and one transaction
// writes the submissions of those that may, answered once it is committed, so
// that the store commits, and waits for its disk, once per group instead of once
// per request. A group writes its rows in one order (player, then statistic) so
// that groups of several processes never wait for each other in a circle; the
// uses of one row keep the order their requests came in. When a group fails for
// another reason than a lost race, its requests run again one by one, so that one
// request's failure fails only that request.
class Service::SubmissionGroups {
 public:
  explicit SubmissionGroups(Service& service) : service_(service) {}

  // Applies the request's updates for the session of `digest`, all or none, once
  // the session allows it and `valid` holds; how many changed a board.
  Outcome<int> Apply(const SessionTicket::Digest& digest, std::int64_t now, const UpdateStatisticsRequest& request,
                     Status valid) {
    Waiter me{digest, now, request, std::move(valid)};
    for (std::size_t i = 0; i < request.statistics.size(); ++i) {
      me.sequences.push_back(service_.store_->NextSequence());
    }
    std::unique_lock lock(mutex_);
    queued_.push_back(&me);
    while (!me.done) {
      if (running_ >= kMaxRunning || queued_.front() != &me) {
        me.wake.wait(lock);
        continue;
      }
      ++running_;
      std::vector<Waiter*> group = TakeGroup();
      if (!queued_.empty() && running_ < kMaxRunning) queued_.front()->wake.notify_one();
      lock.unlock();
      RunGroup(group);
      lock.lock();
      --running_;
      // Each waiter is woken on its own (a wake-up costs more than the work here),
      // and the first one queued leads the next group.
      for (Waiter* waiter : group) {
        waiter->done = true;
        if (waiter != &me) waiter->wake.notify_one();
      }
      if (!queued_.empty()) queued_.front()->wake.notify_one();
    }
    if (me.failure) std::rethrow_exception(me.failure);
    if (me.refused) return *me.refused;
    return me.changes;
  }

 private:
  // Groups under way at once: the next one forms while one waits for the store.
  static constexpr int kMaxRunning = 2;
  // Statements in one group (each request has at most 25).
  static constexpr std::size_t kMaxUses = 256;

  struct Waiter {
    Waiter(const SessionTicket::Digest& ticketDigest, std::int64_t time, const UpdateStatisticsRequest& asked,
           Status check)
        : digest(ticketDigest), now(time), request(asked), valid(std::move(check)) {}
    const SessionTicket::Digest& digest;
    const std::int64_t now;
    const UpdateStatisticsRequest& request;
    Status valid;
    std::vector<std::int64_t> sequences;
    SessionLookups::Found found;
    std::optional<Session> session;
    std::optional<BackendError> refused;
    int changes = 0;
    bool done = false;
    std::exception_ptr failure;
    std::condition_variable wake;
  };
  struct Use {
    Waiter* waiter;
    std::size_t update;
  };

  // The queued requests, oldest first, up to kMaxUses statements and one session
  // query's worth. Called locked.
  std::vector<Waiter*> TakeGroup() {
    std::size_t uses = 0;
    std::size_t taken = 0;
    while (taken < queued_.size() && taken < Slot::kMaxSessionsPerLookup &&
           (taken == 0 || uses + queued_[taken]->request.statistics.size() <= kMaxUses)) {
      uses += queued_[taken++]->request.statistics.size();
    }
    std::vector<Waiter*> group(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
    return group;
  }

  // Never throws: each request of the group ends answered or with its failure.
  void RunGroup(const std::vector<Waiter*>& group) {
    std::vector<Waiter*> writers;
    try {
      {
        Lease lease(*service_.store_);
        std::vector<const SessionTicket::Digest*> digests;
        std::vector<SessionLookups::Found*> found;
        for (Waiter* waiter : group) {
          digests.push_back(&waiter->digest);
          found.push_back(&waiter->found);
        }
        SessionLookups::Query(*lease, digests, found);
      }
      for (Waiter* waiter : group) {
        auto lookUp = [&](const SessionTicket::Digest&) { return waiter->found.live; };
        Outcome<Session> session = service_.store_->AuthenticateDigest(
            lookUp, waiter->digest, waiter->now, waiter->request.titleId, waiter->request.playerId);
        if (!session) {
          waiter->refused = session.error();
        } else if (!waiter->valid) {
          waiter->refused = waiter->valid.error();
        } else {
          waiter->session = std::move(session.value());
          writers.push_back(waiter);
        }
      }
    } catch (...) {
      for (Waiter* waiter : group) waiter->failure = std::current_exception();
      return;
    }
    if (writers.empty()) return;
    try {
      Write(writers);
      return;
    } catch (...) {
      if (writers.size() == 1) {
        writers.front()->failure = std::current_exception();
        return;
      }
    }
    for (Waiter* waiter : writers) {
      try {
        Write({waiter});
      } catch (...) {
        waiter->failure = std::current_exception();
      }
    }
  }

  void Write(const std::vector<Waiter*>& writers) {
    std::vector<Use> uses;
    for (Waiter* waiter : writers) {
      for (std::size_t i = 0; i < waiter->request.statistics.size(); ++i) uses.push_back({waiter, i});
    }
    auto update = [](const Use& use) -> const StatisticUpdate& { return use.waiter->request.statistics[use.update]; };
    std::stable_sort(uses.begin(), uses.end(), [&](const Use& a, const Use& b) {
      const std::string& aPlayer = a.waiter->session->playerId;
      const std::string& bPlayer = b.waiter->session->playerId;
      if (aPlayer != bPlayer) return aPlayer < bPlayer;
      return update(a).statisticName < update(b).statisticName;
    });
    service_.Retrying([&](Slot& slot) {
      for (Waiter* waiter : writers) waiter->changes = 0;
      auto bind = [&](SqlStatement&, std::size_t i) {
        const Use& use = uses[i];
        slot.BindSubmission(*use.waiter->session, update(use), use.waiter->sequences[use.update]);
      };
      // The board version moves after the commit, changed or not: a page read again is all that costs.
      SqlStatement* const after[] = {slot.bumpBoardVersion.get()};
      std::vector<bool> changed = slot.db.RunTogether(*slot.upsertStatistic, uses.size(), bind, after);
      for (std::size_t i = 0; i < uses.size(); ++i) {
        if (changed[i]) ++uses[i].waiter->changes;
      }
      return true;
    });
  }

  Service& service_;
  std::mutex mutex_;
  std::vector<Waiter*> queued_;
  int running_ = 0;
};

std::int64_t Service::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Outcome<bool> Service::CreateTitle(std::string_view titleId) {
  Outcome<std::string> id = CheckTitleId(titleId);
  if (!id) return id.error();
  return Retrying([&](Slot& slot) -> Outcome<bool> {
    Transaction transaction(slot.db);
    bool created = false;
    {
      StatementUse use(slot.insertTitle);
      created = use->Bind(1, id.value()).Bind(2, Now()).Step();
    }
    transaction.Commit();
    return created;
  });
}

bool Service::HasTitle(std::string_view titleId) {
  std::optional<std::string> id = validation::NormalizeTitleId(titleId);
  if (!id) return false;
  Lease lease(*store_);
  return lease->TitleExists(*id);
}

Status Service::SetTitleData(std::string_view titleId, std::string_view key, std::string_view value) {
  Outcome<std::string> id = CheckTitleId(titleId);
  if (!id) return id.error();
  if (key.empty() || !IsPlainText(key, validation::kMaxTitleDataKeyLength)) {
    return Invalid("a title-data key must be 1 to 64 characters without control characters");
  }
  if (!validation::IsUtf8(value) || validation::CharacterCount(value) > validation::kMaxTitleDataValueLength) {
    return Invalid("a title-data value must be UTF-8 text of at most 4000 characters");
  }
  return Retrying([&](Slot& slot) -> Status {
    if (!slot.TitleExists(id.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    Transaction transaction(slot.db);
    {
      StatementUse use(slot.upsertTitleData);
      use->Bind(1, id.value()).Bind(2, key).Bind(3, value).Step();
    }
    transaction.Commit();
    return Ok();
  });
}

Status Service::SetStatisticAggregation(std::string_view titleId, std::string_view statisticName,
                                        Aggregation aggregation) {
  Outcome<std::string> id = CheckTitleId(titleId);
  if (!id) return id.error();
  if (!validation::IsStatisticName(statisticName)) {
    return Invalid("a statistic name must be 1 to 50 letters, digits, '_', '-' or '.'");
  }
  return Retrying([&](Slot& slot) -> Status {
    if (!slot.TitleExists(id.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    Transaction transaction(slot.db);
    {
      StatementUse use(slot.upsertAggregation);
      use->Bind(1, id.value()).Bind(2, statisticName).Bind(3, AggregationName(aggregation)).Step();
    }
    transaction.Commit();
    return Ok();
  });
}

Outcome<LoginResult> Service::LoginWithCustomId(const LoginWithCustomIdRequest& request) {
  Outcome<std::string> titleId = CheckTitleId(request.titleId);
  if (!titleId) return titleId.error();
  if (request.customId.empty() || !IsPlainText(request.customId, validation::kMaxCustomIdLength)) {
    return Invalid("customId must be 1 to 100 characters without control characters");
  }
  std::int64_t now = Now();
  return Retrying([&](Slot& slot) -> Outcome<LoginResult> {
    if (!slot.TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    Transaction transaction(slot.db);
    LoginResult result;
    {
      StatementUse use(slot.selectCustomId);
      if (use->Bind(1, titleId.value()).Bind(2, request.customId).Step()) result.playerId = use->Text(0);
    }
    if (result.playerId.empty()) {
      if (!request.createAccount) {
        return BackendError::Make(ErrorCode::AccountNotFound, "no player has this custom id");
      }
      // Two first logins of one device at once (even in two processes): the second
      // insert fails on the key and its next run finds the first one's player.
      result.playerId = slot.CreatePlayer(titleId.value(), now);
      StatementUse use(slot.insertCustomId);
      use->Bind(1, titleId.value()).Bind(2, request.customId).Bind(3, result.playerId).Step();
      result.newlyCreated = true;
    }
    result.sessionTicket =
        store_->OpenSession(slot, result.playerId, titleId.value(), now, options_.ticketLifetime.count());
    if (request.infoRequest.getPlayerProfile) {
      result.infoResultPayload.playerProfile = PlayerProfile{result.playerId, slot.DisplayName(result.playerId)};
    }
    transaction.Commit();
    return result;
  });
}

const std::string& Service::DecoyHash() {
  std::call_once(decoyOnce_, [this] { decoyHash_ = hasher_.Hash("no account has this password"); });
  return decoyHash_;
}

Outcome<LoginResult> Service::LoginWithEmail(const LoginWithEmailRequest& request) {
  Outcome<std::string> titleId = CheckTitleId(request.titleId);
  if (!titleId) return titleId.error();
  std::optional<std::string> email = validation::NormalizeEmail(request.email);
  if (!email) return Invalid("email is not a valid e-mail address");
  if (request.password.size() > validation::kMaxPasswordLength * 4) return Invalid("password is too long");

  std::string playerId;
  std::string hash;
  {
    Lease lease(*store_);
    if (!lease->TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    StatementUse use(lease->selectEmail);
    if (use->Bind(1, titleId.value()).Bind(2, *email).Step()) {
      playerId = use->Text(0);
      hash = use->Text(1);
    }
  }
  // An unknown address and a wrong password get the same answer after the same
  // hashing work, so the answer does not tell which addresses have accounts.
  // Hashing takes tens of milliseconds; other players' requests go on meanwhile.
  const bool known = !playerId.empty();
  const bool matches = hasher_.Verify(known ? hash : DecoyHash(), request.password);
  if (!known || !matches || validation::CharacterCount(request.password) < validation::kMinPasswordLength) {
    return BackendError::Make(ErrorCode::InvalidPassword, "the e-mail address or the password is wrong");
  }
  std::optional<std::string> newHash;
  if (hasher_.NeedsRehash(hash)) newHash = hasher_.Hash(request.password);

  std::int64_t now = Now();
  return Retrying([&](Slot& slot) -> Outcome<LoginResult> {
    Transaction transaction(slot.db);
    if (newHash) {
      StatementUse use(slot.updatePasswordHash);
      use->Bind(1, titleId.value()).Bind(2, *email).Bind(3, *newHash).Step();
    }
    LoginResult result;
    result.playerId = playerId;
    result.sessionTicket = store_->OpenSession(slot, playerId, titleId.value(), now, options_.ticketLifetime.count());
    transaction.Commit();
    return result;
  });
}

Outcome<RegisterResult> Service::Register(const RegisterRequest& request) {
  Outcome<std::string> titleId = CheckTitleId(request.titleId);
  if (!titleId) return titleId.error();
  std::optional<std::string> email = validation::NormalizeEmail(request.email);
  if (!email) return Invalid("email is not a valid e-mail address");
  std::size_t passwordLength = validation::CharacterCount(request.password);
  if (!validation::IsUtf8(request.password) || passwordLength < validation::kMinPasswordLength ||
      passwordLength > validation::kMaxPasswordLength) {
    return Invalid("password must be 6 to 100 characters");
  }
  std::optional<std::string> username;
  if (request.username && !request.username->empty()) username = *request.username;
  if (username && !validation::IsUsername(*username)) {
    return Invalid("username must be 3 to 20 letters, digits, '_', '-' or '.'");
  }

  auto checkAvailable = [&](Slot& slot) -> Status {
    if (!slot.TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    {
      StatementUse use(slot.selectEmail);
      if (use->Bind(1, titleId.value()).Bind(2, *email).Step()) {
        return BackendError::Make(ErrorCode::EmailAddressNotAvailable, "this e-mail address already has an account");
      }
    }
    if (username) {
      StatementUse use(slot.selectUsername);
      if (use->Bind(1, titleId.value()).Bind(2, *username).Step()) {
        return BackendError::Make(ErrorCode::UsernameNotAvailable, "this user name is taken");
      }
    }
    return Ok();
  };
  {
    Lease lease(*store_);
    Status available = checkAvailable(*lease);
    if (!available) return available.error();
  }
  std::string hash = hasher_.Hash(request.password);

  std::int64_t now = Now();
  return Retrying([&](Slot& slot) -> Outcome<RegisterResult> {
    Transaction transaction(slot.db);
    // Another registration may have taken the address while the hash was made; one
    // that commits while this runs fails this insert, and the next run says so.
    Status available = checkAvailable(slot);
    if (!available) return available.error();
    RegisterResult result;
    result.playerId = slot.CreatePlayer(titleId.value(), now);
    {
      StatementUse use(slot.insertEmail);
      use->Bind(1, titleId.value())
          .Bind(2, *email)
          .Bind(3, hash)
          .BindOptional(4, username)
          .Bind(5, result.playerId)
          .Step();
    }
    result.sessionTicket =
        store_->OpenSession(slot, result.playerId, titleId.value(), now, options_.ticketLifetime.count());
    result.username = username;
    transaction.Commit();
    return result;
  });
}

Outcome<UpdateDisplayNameResult> Service::UpdateDisplayName(std::string_view ticket,
                                                            const UpdateDisplayNameRequest& request) {
  std::int64_t now = Now();
  return Retrying([&](Slot& slot) -> Outcome<UpdateDisplayNameResult> {
    Outcome<Session> session = store_->Authenticate(slot, ticket, now, request.titleId, request.playerId);
    if (!session) return session.error();
    if (!IsPlainText(request.displayName, validation::kMaxDisplayNameLength)) {
      return Invalid("displayName must be at most 25 characters without control characters");
    }
    Transaction transaction(slot.db);
    {
      StatementUse use(slot.updateDisplayName);
      use->Bind(1, session.value().playerId).Bind(2, request.displayName).Step();
    }
    transaction.Commit();
    store_->BoardChanged(slot);
    return UpdateDisplayNameResult{request.displayName};
  });
}

Outcome<UpdateStatisticsResult> Service::UpdateStatistics(std::string_view ticket,
                                                          const UpdateStatisticsRequest& request) {
  std::int64_t now = Now();
  auto check = [&]() -> Status {
    if (request.statistics.empty() || request.statistics.size() > kMaxStatisticsPerRequest) {
      return Invalid("statistics must list 1 to 25 updates");
    }
    for (const StatisticUpdate& update : request.statistics) {
      if (!validation::IsStatisticName(update.statisticName)) {
        return Invalid("statisticName must be 1 to 50 letters, digits, '_', '-' or '.'");
      }
    }
    return Ok();
  };
  int changes = 0;
  if (store_->shared) {
    std::optional<SessionTicket::Digest> digest = SessionTicket::DigestOf(ticket);
    if (!digest) return NotAuthenticated();
    Outcome<int> applied = submissions_->Apply(*digest, now, request, check());
    if (!applied) return applied.error();
    changes = applied.value();
  } else {
    Status done = Retrying([&](Slot& slot) -> Status {
      Outcome<Session> session = store_->Authenticate(slot, ticket, now, request.titleId, request.playerId);
      if (!session) return session.error();
      Status valid = check();
      if (!valid) return valid.error();
      changes = 0;
      Transaction transaction(slot.db);
      for (const StatisticUpdate& update : request.statistics) {
        if (store_->Submit(slot, session.value(), update)) ++changes;
      }
      transaction.Commit();
      if (changes > 0) store_->BoardChanged(slot);
      return Ok();
    });
    if (!done) return done.error();
  }
  if (store_->FoldDue(changes, options_.rankFoldInterval)) FoldRanks();
  return UpdateStatisticsResult{};
}

void Service::FoldRanks() {
  try {
    Retrying([](Slot& slot) { return slot.ranks.Fold(); });
  } catch (const DatabaseError&) {
    // The log stays as it is, and counts as it is; the next fold takes it in.
  }
}

Outcome<std::optional<LeaderboardEntry>> Service::GetPlayerRank(std::string_view ticket,
                                                                std::string_view statisticName) {
  std::int64_t now = Now();
  Lease lease(*store_);
  Outcome<Session> session = store_->Authenticate(*lease, ticket, now, std::nullopt, std::nullopt);
  if (!session) return session.error();
  if (!validation::IsStatisticName(statisticName)) {
    return Invalid("statisticName must be 1 to 50 letters, digits, '_', '-' or '.'");
  }
  const Session& player = session.value();
  std::optional<Standing> standing = lease->ranks.Find(player.titleId, std::string(statisticName), player.playerId);
  if (!standing) return std::optional<LeaderboardEntry>{};
  return std::optional<LeaderboardEntry>{LeaderboardEntry{static_cast<std::int32_t>(standing->position),
                                                          standing->displayName, standing->value, player.playerId}};
}

Outcome<std::shared_ptr<const Service::PageEntry>> Service::LeaderboardPage(std::string_view ticket,
                                                                            const GetLeaderboardRequest& request) {
  std::int64_t now = Now();
  // Memory answers most reads: a connection is taken only for what it cannot.
  LazyLease slot(*store_);
  auto lookUp = [&](const SessionTicket::Digest& digest) -> std::optional<Store::LiveSession> {
    if (!lookups_) return store_->LookUp(slot(), digest);
    return lookups_->Find(digest).live;
  };
  Outcome<Session> session = store_->AuthenticateWith(lookUp, ticket, now, request.titleId, std::nullopt);
  if (!session) return session.error();
  if (!validation::IsStatisticName(request.statisticName)) {
    return Invalid("statisticName must be 1 to 50 letters, digits, '_', '-' or '.'");
  }
  if (request.startPosition < 0) return Invalid("startPosition must not be negative");
  if (request.maxResultsCount < 1) return Invalid("maxResultsCount must be at least 1");

  return store_->Page(std::ref(slot), session.value(), request.statisticName, request.startPosition,
                      std::min(request.maxResultsCount, kMaxLeaderboardPage));
}

Outcome<GetLeaderboardResult> Service::GetLeaderboard(std::string_view ticket, const GetLeaderboardRequest& request) {
  Outcome<std::shared_ptr<const PageEntry>> entry = LeaderboardPage(ticket, request);
  if (!entry) return entry.error();
  return entry.value()->page;
}

Outcome<std::shared_ptr<const std::string>> Service::GetLeaderboardAnswer(std::string_view ticket,
                                                                          const GetLeaderboardRequest& request) {
  Outcome<std::shared_ptr<const PageEntry>> entry = LeaderboardPage(ticket, request);
  if (!entry) return entry.error();
  // Shares the entry's lifetime: the text stays valid while the answer is written.
  return std::shared_ptr<const std::string>(entry.value(), &entry.value()->answer);
}

Outcome<GetTitleDataResult> Service::GetTitleData(std::string_view ticket, const GetTitleDataRequest& request) {
  std::int64_t now = Now();
  Lease lease(*store_);
  Outcome<Session> session = store_->Authenticate(*lease, ticket, now, request.titleId, std::nullopt);
  if (!session) return session.error();
  GetTitleDataResult result;
  const std::string& titleId = session.value().titleId;
  if (request.keys) {
    for (const std::string& key : *request.keys) {
      StatementUse use(lease->selectTitleData);
      if (use->Bind(1, titleId).Bind(2, key).Step()) result.data[key] = use->Text(0);
    }
  } else {
    StatementUse use(lease->selectAllTitleData);
    use->Bind(1, titleId);
    while (use->Step()) result.data[use->Text(0)] = use->Text(1);
  }
  return result;
}

}  // namespace backend
