#include "backend/service/service.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "backend/service/database.h"
#include "backend/service/session_ticket.h"
#include "backend/service/statement.h"
#include "backend/service/transaction.h"
#include "backend/service/wal_checkpointer.h"
#include "backend/validation.h"

namespace backend {
namespace {

constexpr int kSchemaVersion = 1;
// A player logs in afresh in every scene; older tickets beyond these are dropped.
constexpr int kMaxSessionsPerPlayer = 20;
constexpr std::size_t kMaxStatisticsPerRequest = 25;
constexpr std::int32_t kMaxLeaderboardPage = 100;

constexpr const char* kSchema = R"sql(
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
)sql";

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
};

}  // namespace

struct Service::Store {
  struct LiveSession {
    Session session;
    std::int64_t expiresAt = 0;
  };
  struct CachedPage {
    GetLeaderboardResult page;
    std::uint64_t version = 0;
    std::chrono::steady_clock::time_point loaded;
  };

  explicit Store(const std::filesystem::path& file) : db(file) {}

  // Brings the schema up to date; runs before the statements below are prepared.
  static bool Migrate(Database& database) {
    {
      Statement version(database.handle(), "PRAGMA user_version");
      version.Step();
      if (version.Int(0) > kSchemaVersion) {
        throw DatabaseError("the store was made by a newer version of the server");
      }
    }
    Transaction transaction(database);
    database.Execute(kSchema);
    database.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.Commit();
    return true;
  }

  std::mutex mutex;
  Database db;
  bool migrated = Migrate(db);
  Statement selectTitle{db.handle(), "SELECT 1 FROM titles WHERE id = ?1"};
  Statement insertTitle{db.handle(), "INSERT INTO titles(id, created_at) VALUES(?1, ?2) ON CONFLICT DO NOTHING"};
  Statement upsertTitleData{db.handle(),
                            "INSERT INTO title_data(title_id, key, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(title_id, key) DO UPDATE SET value = excluded.value"};
  Statement upsertAggregation{db.handle(),
                              "INSERT INTO statistic_settings(title_id, name, aggregation) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(title_id, name) DO UPDATE SET aggregation = excluded.aggregation"};
  Statement selectCustomId{db.handle(), "SELECT player_id FROM custom_ids WHERE title_id = ?1 AND custom_id = ?2"};
  Statement insertPlayer{db.handle(), "INSERT INTO players(id, title_id, created_at) VALUES(?1, ?2, ?3)"};
  Statement insertCustomId{db.handle(), "INSERT INTO custom_ids(title_id, custom_id, player_id) VALUES(?1, ?2, ?3)"};
  Statement selectEmail{db.handle(),
                        "SELECT player_id, password_hash FROM email_accounts WHERE title_id = ?1 AND email = ?2"};
  Statement selectUsername{db.handle(),
                           "SELECT 1 FROM email_accounts WHERE title_id = ?1 AND username = ?2 COLLATE NOCASE"};
  Statement insertEmail{db.handle(),
                        "INSERT INTO email_accounts(title_id, email, password_hash, username, player_id) "
                        "VALUES(?1, ?2, ?3, ?4, ?5)"};
  Statement updatePasswordHash{db.handle(),
                               "UPDATE email_accounts SET password_hash = ?3 WHERE title_id = ?1 AND email = ?2"};
  Statement insertSession{db.handle(),
                          "INSERT INTO sessions(digest, player_id, title_id, expires_at, issued) "
                          "VALUES(?1, ?2, ?3, ?4, ?5)"};
  Statement pruneSessions{db.handle(),
                          "DELETE FROM sessions WHERE player_id = ?1 AND (expires_at <= ?2 OR digest NOT IN "
                          "(SELECT digest FROM sessions WHERE player_id = ?1 ORDER BY issued DESC LIMIT ?3)) "
                          "RETURNING digest"};
  Statement selectSession{db.handle(), "SELECT player_id, title_id, expires_at FROM sessions WHERE digest = ?1"};
  Statement selectDisplayName{db.handle(), "SELECT display_name FROM players WHERE id = ?1"};
  Statement updateDisplayName{db.handle(), "UPDATE players SET display_name = ?2 WHERE id = ?1"};
  Statement selectAggregation{db.handle(),
                              "SELECT aggregation FROM statistic_settings WHERE title_id = ?1 AND name = ?2"};
  Statement selectStatistic{db.handle(), "SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2"};
  Statement upsertStatistic{db.handle(),
                            "INSERT INTO statistics(player_id, name, title_id, value, seq) VALUES(?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq"};
  Statement selectLeaderboard{db.handle(),
                              "SELECT s.player_id, s.value, p.display_name FROM statistics s "
                              "JOIN players p ON p.id = s.player_id WHERE s.title_id = ?1 AND s.name = ?2 "
                              "ORDER BY s.value DESC, s.seq ASC LIMIT ?3 OFFSET ?4"};
  Statement selectTitleData{db.handle(), "SELECT value FROM title_data WHERE title_id = ?1 AND key = ?2"};
  Statement selectAllTitleData{db.handle(), "SELECT key, value FROM title_data WHERE title_id = ?1 ORDER BY key"};

  bool TitleExists(const std::string& titleId) {
    StatementUse use(selectTitle);
    return use->Bind(1, titleId).Step();
  }

  std::string CreatePlayer(const std::string& titleId, std::int64_t now) {
    for (int attempt = 0;; ++attempt) {
      std::string id = NewPlayerId();
      try {
        StatementUse use(insertPlayer);
        use->Bind(1, id).Bind(2, titleId).Bind(3, now).Step();
        return id;
      } catch (const ConstraintError&) {
        if (attempt == 3) throw;
      }
    }
  }

  std::string OpenSession(const std::string& playerId, const std::string& titleId, std::int64_t now,
                          std::int64_t lifetime) {
    SessionTicket ticket = SessionTicket::Generate();
    {
      StatementUse use(insertSession);
      use->Bind(1, ticket.digest()).Bind(2, playerId).Bind(3, titleId).Bind(4, now + lifetime);
      use->Bind(5, NextSequence()).Step();
    }
    Remember(ticket.digest(), {{playerId, titleId}, now + lifetime});
    StatementUse prune(pruneSessions);
    prune->Bind(1, playerId).Bind(2, now).Bind(3, kMaxSessionsPerPlayer);
    while (prune->Step()) sessions.erase(prune->Text(0));
    return ticket.text();
  }

  void Remember(const SessionTicket::Digest& digest, LiveSession session) {
    if (sessions.size() >= kMaxCachedSessions) sessions.clear();
    sessions[std::string(digest.begin(), digest.end())] = std::move(session);
  }

  std::optional<std::string> DisplayName(const std::string& playerId) {
    StatementUse use(selectDisplayName);
    if (!use->Bind(1, playerId).Step()) return std::nullopt;
    return use->OptionalText(0);
  }

  // Finds the live session of `ticket` and checks the title and player that the
  // request names against it.
  Outcome<Session> Authenticate(std::string_view ticket, std::int64_t now, const std::optional<std::string>& titleId,
                                const std::optional<std::string>& playerId) {
    std::optional<SessionTicket::Digest> digest = SessionTicket::DigestOf(ticket);
    if (!digest) return NotAuthenticated();
    auto cached = sessions.find(std::string(digest->begin(), digest->end()));
    if (cached == sessions.end()) {
      StatementUse use(selectSession);
      if (!use->Bind(1, *digest).Step()) return NotAuthenticated();
      Remember(*digest, {{use->Text(0), use->Text(1)}, use->Int(2)});
      cached = sessions.find(std::string(digest->begin(), digest->end()));
    }
    if (cached->second.expiresAt <= now) return NotAuthenticated();
    Session session = cached->second.session;
    if (titleId && validation::NormalizeTitleId(*titleId) != session.titleId) {
      return BackendError::Make(ErrorCode::NotAuthorized, "the session belongs to another title");
    }
    if (playerId && *playerId != session.playerId) {
      return BackendError::Make(ErrorCode::NotAuthorized, "the session belongs to another player");
    }
    return session;
  }

  Aggregation AggregationOf(const std::string& titleId, const std::string& name) {
    StatementUse use(selectAggregation);
    if (!use->Bind(1, titleId).Bind(2, name).Step()) return Aggregation::Maximum;
    return ParseAggregation(use->Text(0)).value_or(Aggregation::Maximum);
  }

  void Submit(const Session& session, const StatisticUpdate& update) {
    std::optional<std::int32_t> stored;
    {
      StatementUse use(selectStatistic);
      if (use->Bind(1, session.playerId).Bind(2, update.statisticName).Step()) {
        stored = static_cast<std::int32_t>(use->Int(0));
      }
    }
    std::int32_t value =
        stored ? Aggregate(AggregationOf(session.titleId, update.statisticName), *stored, update.value) : update.value;
    // Unchanged values keep their place among equals: ties rank by who got there first.
    if (stored && *stored == value) return;
    StatementUse use(upsertStatistic);
    use->Bind(1, session.playerId).Bind(2, update.statisticName).Bind(3, session.titleId).Bind(4, value);
    use->Bind(5, NextSequence()).Step();
    ++boardVersion;
  }

  // Orders submissions (for the tie-break) and sessions (for pruning): the wall
  // clock in microseconds, kept strictly increasing, so that the order also holds
  // across restarts.
  std::int64_t NextSequence() {
    auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    lastSequence = std::max<std::int64_t>(lastSequence + 1, now);
    return lastSequence;
  }

  // A page from the cache when nothing that could change it has happened since it
  // was read; pages also age out, for writers in other processes.
  const GetLeaderboardResult& Page(const std::string& titleId, const std::string& statistic, std::int32_t start,
                                   std::int32_t count) {
    std::string key = titleId + '\n' + statistic + '\n' + std::to_string(start) + '\n' + std::to_string(count);
    auto now = std::chrono::steady_clock::now();
    auto it = boards.find(key);
    if (it != boards.end() && it->second.version == boardVersion && now - it->second.loaded < kPageLifetime) {
      return it->second.page;
    }
    if (boards.size() >= kMaxCachedPages) boards.clear();
    CachedPage& cached = boards[key];
    cached.page.leaderboard.clear();
    StatementUse use(selectLeaderboard);
    use->Bind(1, titleId).Bind(2, statistic).Bind(3, count).Bind(4, start);
    std::int32_t position = start;
    while (use->Step()) {
      cached.page.leaderboard.push_back(
          {position++, use->OptionalText(2), static_cast<std::int32_t>(use->Int(1)), use->Text(0)});
    }
    cached.version = boardVersion;
    cached.loaded = now;
    return cached.page;
  }

  static constexpr std::size_t kMaxCachedPages = 1024;
  static constexpr std::chrono::seconds kPageLifetime{1};

  // Live sessions by ticket digest, so that most requests need no lookup. The
  // store stays the authority: misses go to it, and pruned sessions leave here too.
  static constexpr std::size_t kMaxCachedSessions = 200000;
  std::unordered_map<std::string, LiveSession> sessions;

  std::int64_t lastSequence = 0;
  // Bumped by every change that can alter a leaderboard page.
  std::uint64_t boardVersion = 0;
  std::unordered_map<std::string, CachedPage> boards;
};

Service::Service(const std::filesystem::path& file, ServiceOptions options)
    : options_(std::move(options)), hasher_(options_.passwordCost), store_(std::make_unique<Store>(file)) {
  if (options_.backgroundCheckpoints) {
    store_->db.Execute("PRAGMA wal_autocheckpoint=0");
    checkpointer_ = std::make_unique<WalCheckpointer>(file, std::chrono::milliseconds(500));
  }
}

Service::~Service() = default;

std::int64_t Service::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Outcome<bool> Service::CreateTitle(std::string_view titleId) {
  Outcome<std::string> id = CheckTitleId(titleId);
  if (!id) return id.error();
  std::lock_guard lock(store_->mutex);
  StatementUse use(store_->insertTitle);
  use->Bind(1, id.value()).Bind(2, Now()).Step();
  return store_->db.Changes() > 0;
}

bool Service::HasTitle(std::string_view titleId) {
  std::optional<std::string> id = validation::NormalizeTitleId(titleId);
  if (!id) return false;
  std::lock_guard lock(store_->mutex);
  return store_->TitleExists(*id);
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
  std::lock_guard lock(store_->mutex);
  if (!store_->TitleExists(id.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
  StatementUse use(store_->upsertTitleData);
  use->Bind(1, id.value()).Bind(2, key).Bind(3, value).Step();
  return Ok();
}

Status Service::SetStatisticAggregation(std::string_view titleId, std::string_view statisticName,
                                        Aggregation aggregation) {
  Outcome<std::string> id = CheckTitleId(titleId);
  if (!id) return id.error();
  if (!validation::IsStatisticName(statisticName)) {
    return Invalid("a statistic name must be 1 to 50 letters, digits, '_', '-' or '.'");
  }
  std::lock_guard lock(store_->mutex);
  if (!store_->TitleExists(id.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
  StatementUse use(store_->upsertAggregation);
  use->Bind(1, id.value()).Bind(2, statisticName).Bind(3, AggregationName(aggregation)).Step();
  return Ok();
}

Outcome<LoginResult> Service::LoginWithCustomId(const LoginWithCustomIdRequest& request) {
  Outcome<std::string> titleId = CheckTitleId(request.titleId);
  if (!titleId) return titleId.error();
  if (request.customId.empty() || !IsPlainText(request.customId, validation::kMaxCustomIdLength)) {
    return Invalid("customId must be 1 to 100 characters without control characters");
  }
  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  if (!store_->TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");

  Transaction transaction(store_->db);
  LoginResult result;
  {
    StatementUse use(store_->selectCustomId);
    if (use->Bind(1, titleId.value()).Bind(2, request.customId).Step()) result.playerId = use->Text(0);
  }
  if (result.playerId.empty()) {
    if (!request.createAccount) {
      return BackendError::Make(ErrorCode::AccountNotFound, "no player has this custom id");
    }
    result.playerId = store_->CreatePlayer(titleId.value(), now);
    StatementUse use(store_->insertCustomId);
    use->Bind(1, titleId.value()).Bind(2, request.customId).Bind(3, result.playerId).Step();
    result.newlyCreated = true;
  }
  result.sessionTicket = store_->OpenSession(result.playerId, titleId.value(), now, options_.ticketLifetime.count());
  if (request.infoRequest.getPlayerProfile) {
    result.infoResultPayload.playerProfile = PlayerProfile{result.playerId, store_->DisplayName(result.playerId)};
  }
  transaction.Commit();
  return result;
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
    std::lock_guard lock(store_->mutex);
    if (!store_->TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    StatementUse use(store_->selectEmail);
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
  std::lock_guard lock(store_->mutex);
  Transaction transaction(store_->db);
  if (newHash) {
    StatementUse use(store_->updatePasswordHash);
    use->Bind(1, titleId.value()).Bind(2, *email).Bind(3, *newHash).Step();
  }
  LoginResult result;
  result.playerId = playerId;
  result.sessionTicket = store_->OpenSession(playerId, titleId.value(), now, options_.ticketLifetime.count());
  transaction.Commit();
  return result;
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

  auto checkAvailable = [&]() -> Status {
    if (!store_->TitleExists(titleId.value())) return BackendError::Make(ErrorCode::TitleNotFound, "no such title");
    {
      StatementUse use(store_->selectEmail);
      if (use->Bind(1, titleId.value()).Bind(2, *email).Step()) {
        return BackendError::Make(ErrorCode::EmailAddressNotAvailable, "this e-mail address already has an account");
      }
    }
    if (username) {
      StatementUse use(store_->selectUsername);
      if (use->Bind(1, titleId.value()).Bind(2, *username).Step()) {
        return BackendError::Make(ErrorCode::UsernameNotAvailable, "this user name is taken");
      }
    }
    return Ok();
  };
  {
    std::lock_guard lock(store_->mutex);
    Status available = checkAvailable();
    if (!available) return available.error();
  }
  std::string hash = hasher_.Hash(request.password);

  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  // Another registration may have taken the address while the hash was made.
  Status available = checkAvailable();
  if (!available) return available.error();
  Transaction transaction(store_->db);
  RegisterResult result;
  result.playerId = store_->CreatePlayer(titleId.value(), now);
  {
    StatementUse use(store_->insertEmail);
    use->Bind(1, titleId.value())
        .Bind(2, *email)
        .Bind(3, hash)
        .BindOptional(4, username)
        .Bind(5, result.playerId)
        .Step();
  }
  result.sessionTicket = store_->OpenSession(result.playerId, titleId.value(), now, options_.ticketLifetime.count());
  result.username = username;
  transaction.Commit();
  return result;
}

Outcome<UpdateDisplayNameResult> Service::UpdateDisplayName(std::string_view ticket,
                                                            const UpdateDisplayNameRequest& request) {
  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  Outcome<Session> session = store_->Authenticate(ticket, now, request.titleId, request.playerId);
  if (!session) return session.error();
  if (!IsPlainText(request.displayName, validation::kMaxDisplayNameLength)) {
    return Invalid("displayName must be at most 25 characters without control characters");
  }
  StatementUse use(store_->updateDisplayName);
  use->Bind(1, session.value().playerId).Bind(2, request.displayName).Step();
  ++store_->boardVersion;
  return UpdateDisplayNameResult{request.displayName};
}

Outcome<UpdateStatisticsResult> Service::UpdateStatistics(std::string_view ticket,
                                                          const UpdateStatisticsRequest& request) {
  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  Outcome<Session> session = store_->Authenticate(ticket, now, request.titleId, request.playerId);
  if (!session) return session.error();
  if (request.statistics.empty() || request.statistics.size() > kMaxStatisticsPerRequest) {
    return Invalid("statistics must list 1 to 25 updates");
  }
  for (const StatisticUpdate& update : request.statistics) {
    if (!validation::IsStatisticName(update.statisticName)) {
      return Invalid("statisticName must be 1 to 50 letters, digits, '_', '-' or '.'");
    }
  }
  Transaction transaction(store_->db);
  for (const StatisticUpdate& update : request.statistics) store_->Submit(session.value(), update);
  transaction.Commit();
  return UpdateStatisticsResult{};
}

Outcome<GetLeaderboardResult> Service::GetLeaderboard(std::string_view ticket, const GetLeaderboardRequest& request) {
  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  Outcome<Session> session = store_->Authenticate(ticket, now, request.titleId, std::nullopt);
  if (!session) return session.error();
  if (!validation::IsStatisticName(request.statisticName)) {
    return Invalid("statisticName must be 1 to 50 letters, digits, '_', '-' or '.'");
  }
  if (request.startPosition < 0) return Invalid("startPosition must not be negative");
  if (request.maxResultsCount < 1) return Invalid("maxResultsCount must be at least 1");

  return store_->Page(session.value().titleId, request.statisticName, request.startPosition,
                      std::min(request.maxResultsCount, kMaxLeaderboardPage));
}

Outcome<GetTitleDataResult> Service::GetTitleData(std::string_view ticket, const GetTitleDataRequest& request) {
  std::int64_t now = Now();
  std::lock_guard lock(store_->mutex);
  Outcome<Session> session = store_->Authenticate(ticket, now, request.titleId, std::nullopt);
  if (!session) return session.error();
  GetTitleDataResult result;
  const std::string& titleId = session.value().titleId;
  if (request.keys) {
    for (const std::string& key : *request.keys) {
      StatementUse use(store_->selectTitleData);
      if (use->Bind(1, titleId).Bind(2, key).Step()) result.data[key] = use->Text(0);
    }
  } else {
    StatementUse use(store_->selectAllTitleData);
    use->Bind(1, titleId);
    while (use->Step()) result.data[use->Text(0)] = use->Text(1);
  }
  return result;
}

}  // namespace backend
