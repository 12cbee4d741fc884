#include "backend/service/postgres_connection.h"

namespace backend {

// Pages keep their store in the browser's own file system; there is no PostgreSQL to reach.
std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& address) {
  throw DatabaseError("PostgreSQL stores are not available in the browser build: " + RedactedAddress(address));
}

}  // namespace backend
