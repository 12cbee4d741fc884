#include "backend/service/sqlite_connection.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace backend {
namespace {

// The service's stores throw; the shared wrapper answers with the SQLite error.
[[noreturn]] void Throw(const engine::SqliteError& error) {
  if (error.primary() == SQLITE_CONSTRAINT) throw ConstraintError(error.message);
  throw DatabaseError(error.message);
}

class SqliteStatement : public SqlStatement {
 public:
  explicit SqliteStatement(engine::SqliteStatement statement) : statement_(std::move(statement)) {}

  SqlStatement& Bind(int index, std::int64_t value) override {
    statement_.Bind(index, value);
    return *this;
  }
  SqlStatement& Bind(int index, std::string_view text) override {
    statement_.Bind(index, text);
    return *this;
  }
  SqlStatement& Bind(int index, std::span<const unsigned char> blob) override {
    statement_.Bind(index, blob);
    return *this;
  }
  SqlStatement& BindReal(int index, double value) override {
    statement_.Bind(index, value);
    return *this;
  }
  SqlStatement& BindNull(int index) override {
    statement_.BindNull(index);
    return *this;
  }

  bool Step() override {
    engine::SqliteOutcome<bool> row = statement_.Step();
    if (!row) Throw(row.error());
    return row.value();
  }
  void Reset() override { statement_.Reset(); }

  std::int64_t Int(int column) const override { return statement_.Int(column); }
  double Real(int column) const override { return statement_.Real(column); }
  std::string Text(int column) const override { return statement_.Text(column); }
  std::string Blob(int column) const override { return statement_.Blob(column); }
  bool IsNull(int column) const override { return statement_.Type(column) == SQLITE_NULL; }

 private:
  engine::SqliteStatement statement_;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file, bool groupCommits, bool waitForDisk)
    : grouped_(groupCommits) {
  engine::SqliteOutcome<std::unique_ptr<engine::SqliteDatabase>> opened = engine::SqliteDatabase::Open(file, 5000);
  if (!opened) throw DatabaseError("cannot open " + file.string() + ": " + opened.error().message);
  db_ = std::move(opened.value());
  // WAL on the desktop; a rollback journal in the browser, which has no shared memory for WAL.
  // FULL: a commit reaches the disk before it returns, so an answered write survives a
  // power cut, not only a killed process (NORMAL may lose the last commits then).
  Execute(std::string("PRAGMA journal_mode=" VANTOR_SQLITE_JOURNAL_MODE "; PRAGMA synchronous=") +
          (waitForDisk ? "FULL" : "NORMAL") + "; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() = default;

std::unique_ptr<SqlStatement> SqliteConnection::Prepare(std::string_view sql) {
  engine::SqliteOutcome<engine::SqliteStatement> prepared = db_->Prepare(sql, true);
  if (!prepared) throw DatabaseError("cannot prepare statement: " + prepared.error().message);
  return std::make_unique<SqliteStatement>(std::move(prepared.value()));
}

void SqliteConnection::Execute(std::string_view sql) {
  if (engine::SqliteStatus done = db_->Execute(sql); !done) Throw(done.error());
}

void SqliteConnection::Begin() {
  if (!grouped_) return Execute("BEGIN IMMEDIATE");
  if (outerOpen_ && !db_->InTransaction()) {
    // SQLite rolled the longer transaction back by itself (a full disk, an I/O error).
    lost_ = lost_ || pendingInOuter_ > 0;
    outerOpen_ = false;
    pendingInOuter_ = 0;
  }
  if (!outerOpen_) {
    Execute("BEGIN IMMEDIATE");
    outerOpen_ = true;
  }
  Execute("SAVEPOINT request");
}

void SqliteConnection::Commit() {
  if (!grouped_) return Execute("COMMIT");
  Execute("RELEASE request");
  ++deferred_;
  ++pendingInOuter_;
}

void SqliteConnection::Rollback() {
  if (!grouped_) return Execute("ROLLBACK");
  engine::SqliteStatus undone = db_->Execute("ROLLBACK TO request; RELEASE request");
  if (!db_->InTransaction()) {
    lost_ = lost_ || pendingInOuter_ > 0;
    outerOpen_ = false;
    pendingInOuter_ = 0;
  } else if (pendingInOuter_ == 0) {
    // Nobody waits for this transaction: end it, so that the write lock is not kept.
    db_->Execute("ROLLBACK");
    outerOpen_ = false;
  }
  if (!undone) Throw(undone.error());
}

void SqliteConnection::CommitDeferred() {
  const bool lost = std::exchange(lost_, false);
  if (outerOpen_) {
    outerOpen_ = false;
    pendingInOuter_ = 0;
    if (!db_->InTransaction()) throw DatabaseError("the grouped transaction was rolled back");
    if (engine::SqliteStatus committed = db_->Execute("COMMIT"); !committed) {
      db_->Execute("ROLLBACK");
      Throw(committed.error());
    }
  }
  if (lost) throw DatabaseError("the grouped transaction was rolled back");
}

}  // namespace backend
