#pragma once

#include "backend/service/sql_connection.h"

namespace backend {

/// The newest schema version this server knows.
int LatestSchemaVersion();

/// Brings the store's schema up to LatestSchemaVersion(), one numbered migration
/// at a time, each in its own transaction and recorded in `schema_migrations`.
/// Safe when several servers start on one store at once: they take turns, and
/// each migration runs exactly once. Throws DatabaseError, also when the store
/// was made by a newer server.
void Migrate(SqlConnection& connection);

}  // namespace backend
