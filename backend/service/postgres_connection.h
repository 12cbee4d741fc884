#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend/service/sql_connection.h"

namespace backend {

/// True when `address` names a PostgreSQL database (`postgresql://...` or
/// `postgres://...`) rather than an SQLite file.
bool IsPostgresAddress(std::string_view address);

/// `address` with any password replaced by "***", for messages and logs.
std::string RedactedAddress(std::string_view address);

/// Opens a connection to the store at `address`: a PostgreSQL URI or an SQLite file.
/// `groupCommits`, `waitForDisk`: see SqliteConnection (PostgreSQL groups concurrent
/// commits itself and always waits for its disk).
std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& address, bool groupCommits = false,
                                                 bool waitForDisk = true);

/// Connects to the PostgreSQL database at `address` (a libpq connection URI);
/// throws DatabaseError when it cannot (the message never holds the password).
/// Commits wait for the server's disk (synchronous_commit stays on).
std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& address);

}  // namespace backend
