#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

/// A failure of the storage underneath the service.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A write refused by a uniqueness or other constraint.
class ConstraintError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

/// A transaction that lost a race with another connection (a serialization
/// failure or a deadlock) and was rolled back; running it again may succeed.
class ConflictError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

/// The database engines a store can live in.
enum class SqlEngine { Sqlite, Postgres };

/// One prepared statement on one connection. SQL names its parameters `?1`,
/// `?2`, ...; values always go in through Bind, never into the SQL text. Not
/// thread-safe: its connection's owner serialises use.
class SqlStatement {
 public:
  virtual ~SqlStatement() = default;

  /// Binds parameter `index` (1-based). Returns *this for chaining.
  virtual SqlStatement& Bind(int index, std::int64_t value) = 0;
  virtual SqlStatement& Bind(int index, std::string_view text) = 0;
  virtual SqlStatement& Bind(int index, std::span<const unsigned char> blob) = 0;
  /// Binds a floating-point value.
  virtual SqlStatement& BindReal(int index, double value) = 0;
  /// Binds NULL to parameter `index`.
  virtual SqlStatement& BindNull(int index) = 0;
  /// Binds text, or NULL when `text` is absent.
  SqlStatement& BindOptional(int index, const std::optional<std::string>& text) {
    return text ? Bind(index, std::string_view(*text)) : BindNull(index);
  }

  /// Runs the statement (on the first call) and moves to the next row; true when a
  /// row is ready to read, false when done. Throws DatabaseError on failure,
  /// ConstraintError when a constraint refused it, ConflictError when it lost a race.
  virtual bool Step() = 0;
  /// Clears the bindings and rewinds, ready for the next use.
  virtual void Reset() = 0;

  /// Column `column` (0-based) of the current row as an integer.
  virtual std::int64_t Int(int column) const = 0;
  /// The column as a floating-point value.
  virtual double Real(int column) const = 0;
  /// The column as text ("" for NULL).
  virtual std::string Text(int column) const = 0;
  /// The column's bytes (a blob).
  virtual std::string Blob(int column) const = 0;
  /// True when the column is NULL.
  virtual bool IsNull(int column) const = 0;
  /// The column as text, none for NULL.
  std::optional<std::string> OptionalText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
  }
};

/// One connection to a store's database. Not thread-safe: the owner serialises use.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  /// Which engine this is (migrations carry each engine's own schema text).
  virtual SqlEngine engine() const = 0;
  /// Prepares `sql`; throws DatabaseError when it does not compile.
  virtual std::unique_ptr<SqlStatement> Prepare(std::string_view sql) = 0;
  /// Runs SQL without parameters (schema, settings); several statements may follow
  /// each other.
  virtual void Execute(std::string_view sql) = 0;
  /// Starts a transaction that writes: SQLite takes the write lock at once;
  /// PostgreSQL runs it at repeatable read, so a lost race throws ConflictError
  /// instead of overwriting another connection's change.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  /// Grouped commits: how many commits so far wait for CommitDeferred() to make
  /// them durable (it only grows; 0 for connections that commit at once).
  virtual std::uint64_t deferredCommits() const { return 0; }
  /// Makes every deferred commit durable, all in one. Throws DatabaseError when
  /// that fails: then none of them happened.
  virtual void CommitDeferred() {}
  /// True when the connection is lost (the database server went away); it will
  /// not serve again and should be replaced.
  virtual bool broken() const { return false; }

  /// Runs the bound statements (prepared on this connection) one after another,
  /// outside any transaction, each as a whole transaction of its own: a later one
  /// starts only once the one before is committed. PostgreSQL sends them all in
  /// one exchange (its pipeline). Tells for each whether it gave a row, and leaves
  /// each rewound. Throws the first failure; the statements after a failed one
  /// still run.
  virtual std::vector<bool> RunEach(std::span<SqlStatement* const> statements);

  /// Runs `statement` `uses` times as one transaction (`bind(statement, i)` binds
  /// use i before it goes), then the bound statements of `after` as RunEach does,
  /// whether or not the transaction failed. PostgreSQL sends all of it in one
  /// exchange, the transaction at the database's default isolation (read committed
  /// unless set otherwise), so it suits statements that each read and write the
  /// newest rows in one go, such as upserts. Tells for each use whether it gave a
  /// row and leaves the statements rewound. Throws the first failure; then none of
  /// the uses took effect.
  virtual std::vector<bool> RunTogether(SqlStatement& statement, std::size_t uses,
                                        const std::function<void(SqlStatement&, std::size_t)>& bind,
                                        std::span<SqlStatement* const> after);
};

inline std::vector<bool> SqlConnection::RunEach(std::span<SqlStatement* const> statements) {
  std::vector<bool> rows;
  std::exception_ptr failure;
  for (SqlStatement* statement : statements) {
    bool row = false;
    try {
      Begin();
      try {
        row = statement->Step();
        statement->Reset();
        Commit();
      } catch (...) {
        statement->Reset();
        Rollback();
        throw;
      }
    } catch (const DatabaseError&) {
      if (!failure) failure = std::current_exception();
    }
    rows.push_back(row);
  }
  if (failure) std::rethrow_exception(failure);
  return rows;
}

inline std::vector<bool> SqlConnection::RunTogether(SqlStatement& statement, std::size_t uses,
                                                    const std::function<void(SqlStatement&, std::size_t)>& bind,
                                                    std::span<SqlStatement* const> after) {
  std::vector<bool> rows;
  std::exception_ptr failure;
  try {
    Begin();
    try {
      for (std::size_t i = 0; i < uses; ++i) {
        bind(statement, i);
        rows.push_back(statement.Step());
        statement.Reset();
      }
      Commit();
    } catch (...) {
      statement.Reset();
      Rollback();
      throw;
    }
  } catch (const DatabaseError&) {
    failure = std::current_exception();
  }
  try {
    RunEach(after);
  } catch (const DatabaseError&) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  return rows;
}

/// Lends a prepared statement for one use and rewinds it when the use ends, however
/// it ends, so that no statement stays half-stepped and holding a read lock.
class StatementUse {
 public:
  explicit StatementUse(SqlStatement& statement) : statement_(statement) {}
  explicit StatementUse(const std::unique_ptr<SqlStatement>& statement) : statement_(*statement) {}
  ~StatementUse() { statement_.Reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  SqlStatement* operator->() { return &statement_; }

 private:
  SqlStatement& statement_;
};

}  // namespace backend
