#pragma once

#include <string>

#include "engine/core/outcome.h"

namespace engine {

/// What an SQLite call answered when it failed: its (extended) result code, so
/// that callers can tell a damaged file from a busy one or a refused constraint,
/// and the one-line message that goes with it.
struct SqliteError {
  int code = 0;
  std::string message;

  /// The primary result code (SQLITE_CONSTRAINT for SQLITE_CONSTRAINT_UNIQUE, ...).
  int primary() const { return code & 0xff; }
};

template <class T>
using SqliteOutcome = Outcome<T, SqliteError>;
using SqliteStatus = BasicStatus<SqliteError>;

}  // namespace engine
