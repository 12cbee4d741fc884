/*
 * Picks the database engine from the form of a store's address and masks passwords in an address
 * meant to be shown. An address with neither PostgreSQL scheme is taken as an SQLite file path.
 */
#include "backend/service/postgres_connection.h"
#include "backend/service/sqlite_connection.h"

namespace backend {

bool IsPostgresAddress(std::string_view address) {
  return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::string RedactedAddress(std::string_view address) {
  std::string text(address);
  std::size_t scheme = text.find("://");
  if (scheme == std::string::npos) return text;
  std::size_t authority = scheme + 3;
  std::size_t end = text.find_first_of("/?", authority);
  // Searches backwards from the end of the authority, so an '@' inside the password is masked with
  // it and one in the path is ignored.
  std::size_t at = text.rfind('@', end == std::string::npos ? text.size() : end);
  if (at != std::string::npos && at > authority) {
    std::size_t colon = text.find(':', authority);
    if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
  }
  // A password may also come as a query parameter.
  std::size_t query = text.find("password=");
  if (query != std::string::npos && query > authority) {
    std::size_t valueEnd = text.find('&', query);
    // 9 is the length of "password="; the value runs to the next '&' or the end of the text.
    text.replace(query + 9, (valueEnd == std::string::npos ? text.size() : valueEnd) - query - 9, "***");
  }
  return text;
}

std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& address, bool groupCommits, bool waitForDisk) {
  if (IsPostgresAddress(address)) return ConnectPostgres(address);
  return std::make_unique<SqliteConnection>(address, groupCommits, waitForDisk);
}

}  // namespace backend
