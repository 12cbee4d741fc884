#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

/// One prepared SQL statement. Values always go in through Bind, never into the
/// SQL text. Not thread-safe: its database's owner serialises use.
class Statement {
 public:
  /// Prepares `sql` on `db`; throws DatabaseError when it does not compile.
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Binds parameter `index` (1-based). Returns *this for chaining.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::span<const unsigned char> blob);
  /// Binds NULL to parameter `index`.
  Statement& BindNull(int index);
  /// Binds text, or NULL when `text` is absent.
  Statement& BindOptional(int index, const std::optional<std::string>& text);

  /// Runs one step; true when a row is ready to read, false when done. Throws
  /// DatabaseError on failure, or ConstraintError when a constraint refused it.
  bool Step();
  /// Clears the bindings and rewinds, ready for the next use.
  void Reset();

  /// Column `column` (0-based) of the current row as an integer.
  std::int64_t Int(int column) const;
  /// The column as text ("" for NULL).
  std::string Text(int column) const;
  /// The column as text, none for NULL.
  std::optional<std::string> OptionalText(int column) const;
  /// True when the column is NULL.
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

/// Lends a cached statement for one use and rewinds it when the use ends, however
/// it ends, so that no statement stays half-stepped and holding a read lock.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.Reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  Statement* operator->() { return &statement_; }

 private:
  Statement& statement_;
};

}  // namespace backend
