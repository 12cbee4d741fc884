/*
 * Runs the service's SQL on PostgreSQL through libpq. Prepare() rewrites the parameters, has the
 * server parse the text under a fresh name and returns a statement that keeps its own bindings
 * and, once stepped, its whole result. Failures go through ThrowFailure(), which turns the
 * server's error code into the exception type. RunEach() and RunTogether() instead send a batch
 * through Pipeline and read the answers afterwards, in the order sent. During such an exchange the
 * connection counts as broken, so an exception that cuts it short leaves broken() true.
 */
#include "backend/service/postgres_connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace backend {
namespace {

// Our SQL names parameters ?1, ?2 (SQLite's spelling); PostgreSQL spells them $1, $2.
std::string ToPostgresParameters(std::string_view sql, int& parameterCount) {
  // parameterCount becomes the highest number seen, not the number of occurrences: x = ?1 OR y =
  // ?2 OR z = ?1 turns into x = $1 OR y = $2 OR z = $1 with a count of 2.
  std::string text;
  text.reserve(sql.size());
  bool quoted = false;
  parameterCount = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    // A question mark inside a string literal is text and stays. A doubled quote within the
    // literal flips the flag twice and so leaves it as it was.
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      text += '$';
      int number = 0;
      while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
        number = number * 10 + (sql[i + 1] - '0');
        text += sql[++i];
      }
      parameterCount = std::max(parameterCount, number);
      continue;
    }
    text += c;
  }
  return text;
}

// Turns a failed result into the matching exception, by SQLSTATE class.
[[noreturn]] void ThrowFailure(PGconn* connection, const PGresult* result) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (message.empty()) message = PQerrorMessage(connection);
  // Class 23 holds the integrity violations, such as 23505 for a duplicate key.
  if (state != nullptr && std::strncmp(state, "23", 2) == 0) throw ConstraintError(message);
  // 40001 is a serialization failure and 40P01 a deadlock: the transaction lost against a
  // concurrent one, so running it again from the start can succeed.
  if (state != nullptr && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0)) {
    throw ConflictError(message);
  }
  throw DatabaseError(message);
}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Takes ownership of the raw result at once, so it is cleared on the throwing path too. A null
// result, as libpq gives when it runs out of memory or cannot send, counts as a fatal error.
Result Check(PGconn* connection, PGresult* raw) {
  Result result(raw);
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ThrowFailure(connection, result.get());
  return result;
}

// One prepared statement with its bindings and result. The first Step() runs it and later ones
// walk the rows already fetched; it runs again only after a binding or Reset() has dropped the
// result. Parameters start as NULL, and binding one keeps the values of the others.
class PostgresStatement : public SqlStatement {
 public:
  PostgresStatement(PGconn* connection, std::string name, int parameterCount)
      : connection_(connection),
        name_(std::move(name)),
        values_(static_cast<std::size_t>(parameterCount)),
        isNull_(static_cast<std::size_t>(parameterCount), true),
        formats_(static_cast<std::size_t>(parameterCount), 0) {}

  SqlStatement& Bind(int index, std::int64_t value) override { return Set(index, std::to_string(value), 0); }
  SqlStatement& Bind(int index, std::string_view text) override { return Set(index, std::string(text), 0); }
  SqlStatement& Bind(int index, std::span<const unsigned char> blob) override {
    // Format 1 sends the bytes as they are; sent as text they would end at the first zero byte.
    return Set(index, std::string(reinterpret_cast<const char*>(blob.data()), blob.size()), 1);
  }
  SqlStatement& BindReal(int index, double value) override {
    char text[32];
    // 17 significant digits are enough to read back the same double.
    std::snprintf(text, sizeof text, "%.17g", value);
    return Set(index, text, 0);
  }
  SqlStatement& BindNull(int index) override {
    Slot(index);
    isNull_[static_cast<std::size_t>(index - 1)] = true;
    return *this;
  }

  bool Step() override {
    if (!result_) {
      Parameters parameters = Gather();
      result_ =
          Check(connection_, PQexecPrepared(connection_, name_.c_str(), static_cast<int>(values_.size()),
                                            parameters.values.data(), parameters.lengths.data(), formats_.data(), 0));
      row_ = -1;
    }
    return ++row_ < PQntuples(result_.get());
  }

  // Queues the statement with its bindings (pipeline mode); false when libpq refused.
  bool Send() {
    Parameters parameters = Gather();
    return PQsendQueryPrepared(connection_, name_.c_str(), static_cast<int>(values_.size()), parameters.values.data(),
                               parameters.lengths.data(), formats_.data(), 0) == 1;
  }
  void Reset() override {
    result_.reset();
    for (std::size_t i = 0; i < values_.size(); ++i) isNull_[i] = true;
  }

  // Results are requested in text format, hence the parsing. The getters need a row that Step()
  // has just reported, and a NULL column reads as 0 here, so only IsNull() tells the two apart.
  std::int64_t Int(int column) const override { return std::strtoll(Value(column), nullptr, 10); }
  double Real(int column) const override { return std::strtod(Value(column), nullptr); }
  std::string Text(int column) const override {
    return std::string(Value(column), static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
  }
  std::string Blob(int column) const override {
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(Value(column)), &length);
    if (bytes == nullptr) throw DatabaseError("cannot read a binary column");
    std::string blob(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return blob;
  }
  bool IsNull(int column) const override { return PQgetisnull(result_.get(), row_, column) != 0; }

 private:
  void Slot(int index) {
    if (index < 1 || static_cast<std::size_t>(index) > values_.size()) {
      throw DatabaseError("parameter " + std::to_string(index) + " is not in the statement");
    }
    result_.reset();
  }
  SqlStatement& Set(int index, std::string value, int format) {
    Slot(index);
    auto i = static_cast<std::size_t>(index - 1);
    values_[i] = std::move(value);
    isNull_[i] = false;
    formats_[i] = format;
    return *this;
  }
  const char* Value(int column) const { return PQgetvalue(result_.get(), row_, column); }

  struct Parameters {
    std::vector<const char*> values;
    std::vector<int> lengths;
  };
  // The pointers lead into values_ and hold only until the next binding. The callers hand them
  // over at once and libpq copies the data into its send buffer, which is why a statement can be
  // bound anew right after Send(). Empty text gives a non-null pointer and so stays distinct from
  // NULL.
  Parameters Gather() const {
    Parameters parameters{std::vector<const char*>(values_.size()), std::vector<int>(values_.size())};
    for (std::size_t i = 0; i < values_.size(); ++i) {
      parameters.values[i] = isNull_[i] ? nullptr : values_[i].data();
      parameters.lengths[i] = static_cast<int>(values_[i].size());
    }
    return parameters;
  }

  PGconn* connection_;
  std::string name_;
  std::vector<std::string> values_;
  std::vector<bool> isNull_;
  std::vector<int> formats_;
  Result result_;
  int row_ = -1;
};

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& address) : connection_(PQconnectdb(address.c_str())) {
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
      std::string message = connection_ != nullptr ? PQerrorMessage(connection_) : "out of memory";
      while (!message.empty() && message.back() == '\n') message.pop_back();
      // The destructor does not run when the constructor throws, so the handle is released here,
      // once its message has been copied. PQfinish accepts null.
      PQfinish(connection_);
      throw DatabaseError("cannot connect to " + RedactedAddress(address) + ": " + message);
    }
    // "already exists, skipping" and the like are not worth a line on standard error.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    Execute("SET synchronous_commit = on; SET client_min_messages = warning");
  }
  ~PostgresConnection() override { PQfinish(connection_); }
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  SqlEngine engine() const override { return SqlEngine::Postgres; }

  std::unique_ptr<SqlStatement> Prepare(std::string_view sql) override {
    int parameterCount = 0;
    std::string text = ToPostgresParameters(sql, parameterCount);
    // Names run s1, s2 and so on. The counter only rises, because the server refuses a second
    // statement under a name still in use.
    std::string name = std::to_string(++statements_);
    name.insert(0, 1, 's');
    Check(connection_, PQprepare(connection_, name.c_str(), text.c_str(), parameterCount, nullptr));
    return std::make_unique<PostgresStatement>(connection_, std::move(name), parameterCount);
  }

  void Execute(std::string_view sql) override { Check(connection_, PQexec(connection_, std::string(sql).c_str())); }

  // The transaction reads from one snapshot, and changing a row that another transaction has
  // changed since fails with 40001, thrown as ConflictError. RankIndex::Fold() counts on the
  // snapshot to delete just the rows it summed.
  void Begin() override { Execute("BEGIN ISOLATION LEVEL REPEATABLE READ"); }
  void Commit() override {
    Result result = Check(connection_, PQexec(connection_, "COMMIT"));
    // A transaction that failed earlier answers COMMIT with ROLLBACK: nothing was kept.
    if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
      throw DatabaseError("the transaction was rolled back");
    }
  }
  void Rollback() override { Execute("ROLLBACK"); }
  bool broken() const override { return lost_ || PQstatus(connection_) == CONNECTION_BAD; }

  // Each statement and then a sync, so that each commits before the next starts;
  // all answers are read after sending everything.
  std::vector<bool> RunEach(std::span<SqlStatement* const> statements) override {
    // A failing statement does not stop those after it, as each has its own sync. Finish() throws
    // only once all are answered, so the other statements may be committed even when this method
    // throws.
    Pipeline pipeline(*this);
    for (SqlStatement* statement : statements) {
      pipeline.Send(*statement);
      pipeline.Sync();
    }
    pipeline.Flush();
    std::vector<bool> rows;
    for (SqlStatement* statement : statements) {
      rows.push_back(pipeline.Read());
      pipeline.ReadSync();
      statement->Reset();
    }
    pipeline.Finish();
    return rows;
  }

  // The uses with no sync between them (the extended protocol then runs them as
  // one implicit transaction, committed at the sync), then `after` as RunEach.
  std::vector<bool> RunTogether(SqlStatement& statement, std::size_t uses,
                                const std::function<void(SqlStatement&, std::size_t)>& bind,
                                std::span<SqlStatement* const> after) override {
    Pipeline pipeline(*this);
    for (std::size_t i = 0; i < uses; ++i) {
      // A parameter that bind leaves alone keeps its value from the previous use.
      bind(statement, i);
      pipeline.Send(statement);
    }
    statement.Reset();
    pipeline.Sync();
    for (SqlStatement* next : after) {
      pipeline.Send(*next);
      pipeline.Sync();
    }
    pipeline.Flush();
    std::vector<bool> rows;
    // The reads mirror the sends: with three uses and one statement in after, they are three
    // answers, a sync, one answer, a sync. If the second use fails, the third is skipped and the
    // whole group undone, yet after still runs, since the sync ends the failed transaction.
    for (std::size_t i = 0; i < uses; ++i) rows.push_back(pipeline.Read());
    pipeline.ReadSync();
    for (SqlStatement* next : after) {
      pipeline.Read();
      pipeline.ReadSync();
      next->Reset();
    }
    pipeline.Finish();
    return rows;
  }

 private:
  std::string Message() const { return PQerrorMessage(connection_); }

  // One exchange in libpq's pipeline mode: statements sent, then every answer read.
  // Whatever goes wrong half-way leaves answers unread: the connection is then
  // marked lost, to be replaced. Finish() throws the first statement's failure.
  class Pipeline {
   public:
    explicit Pipeline(PostgresConnection& owner) : owner_(owner), connection_(owner.connection_) {
      if (PQenterPipelineMode(connection_) != 1) throw DatabaseError("cannot pipeline: " + owner_.Message());
      owner_.lost_ = true;
    }
    void Send(SqlStatement& statement) {
      // The cast and the send both rely on the statement coming from Prepare() of this same
      // connection.
      if (!static_cast<PostgresStatement&>(statement).Send()) {
        throw DatabaseError("cannot send a statement: " + owner_.Message());
      }
    }
    void Sync() {
      if (PQpipelineSync(connection_) != 1) throw DatabaseError("cannot send a statement: " + owner_.Message());
    }
    void Flush() {
      if (PQflush(connection_) != 0) throw DatabaseError("cannot send the statements: " + owner_.Message());
    }
    // The answer of the next statement sent; true when it gave a row. A statement
    // skipped after an earlier failure in its transaction gives none.
    bool Read() {
      Result result(PQgetResult(connection_));
      if (!result) throw DatabaseError("the connection was lost: " + owner_.Message());
      ExecStatusType status = PQresultStatus(result.get());
      const bool row = status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0;
      // Only the first failure is kept. The aborted status is its consequence for the statements
      // up to the next sync, not a failure of their own.
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED && !failed_) {
        failed_ = std::move(result);
      }
      while (PGresult* rest = PQgetResult(connection_)) PQclear(rest);
      return row;
    }
    void ReadSync() {
      Result sync(PQgetResult(connection_));
      if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) {
        throw DatabaseError("the connection was lost: " + owner_.Message());
      }
    }
    void Finish() {
      if (PQexitPipelineMode(connection_) != 1) throw DatabaseError("cannot leave the pipeline: " + owner_.Message());
      // All answers have been read, so the connection stays usable even when a statement failed
      // and the next line throws.
      owner_.lost_ = false;
      if (failed_) ThrowFailure(connection_, failed_.get());
    }

   private:
    PostgresConnection& owner_;
    PGconn* connection_;
    Result failed_;
  };

  // Owned here and only borrowed by the statements, which must not be run once the connection is
  // gone.
  PGconn* connection_;
  int statements_ = 0;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& address) {
  return std::make_unique<PostgresConnection>(address);
}

}  // namespace backend
