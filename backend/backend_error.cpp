/*
 * Translates error codes to wire names and HTTP statuses, and names back to codes, by scanning one
 * constant table. InfoOf serves the lookups by code, on which Make and Report build in turn, so a
 * new code needs its row here before it gets a name and status of its own.
 */
#include "backend/backend_error.h"

#include <array>
#include <utility>

namespace backend {
namespace {

struct CodeInfo {
  ErrorCode code;
  std::string_view name;
  int status;
};

// The Unknown row must stay last, because InfoOf falls back to the final entry. A count larger
// than the rows would add blank entries behind it and break that.
constexpr std::array<CodeInfo, 15> kCodes{{
    {ErrorCode::InvalidParams, "InvalidParams", 400},
    {ErrorCode::NotAuthenticated, "NotAuthenticated", 401},
    {ErrorCode::NotAuthorized, "NotAuthorized", 403},
    {ErrorCode::AccountNotFound, "AccountNotFound", 404},
    {ErrorCode::InvalidPassword, "InvalidPassword", 401},
    {ErrorCode::EmailAddressNotAvailable, "EmailAddressNotAvailable", 409},
    {ErrorCode::UsernameNotAvailable, "UsernameNotAvailable", 409},
    {ErrorCode::TitleNotFound, "TitleNotFound", 404},
    {ErrorCode::TooManyRequests, "TooManyRequests", 429},
    {ErrorCode::RequestTooLarge, "RequestTooLarge", 413},
    {ErrorCode::NotFound, "NotFound", 404},
    {ErrorCode::InternalError, "InternalError", 500},
    {ErrorCode::ConnectionError, "ConnectionError", 0},
    {ErrorCode::InvalidResponse, "InvalidResponse", 0},
    {ErrorCode::Unknown, "Unknown", 0},
}};

const CodeInfo& InfoOf(ErrorCode code) {
  for (const CodeInfo& info : kCodes) {
    if (info.code == code) return info;
  }
  return kCodes.back();
}

}  // namespace

std::string_view ErrorCodeName(ErrorCode code) { return InfoOf(code).name; }

ErrorCode ErrorCodeFromName(std::string_view name) {
  for (const CodeInfo& info : kCodes) {
    if (info.name == name) return info.code;
  }
  return ErrorCode::Unknown;
}

int HttpStatusOf(ErrorCode code) { return InfoOf(code).status; }

BackendError BackendError::Make(ErrorCode code, std::string message) {
  return BackendError{code, std::move(message), HttpStatusOf(code)};
}

std::string BackendError::Report() const {
  std::string report(ErrorCodeName(code));
  // Status 0 is left out, so TooManyRequests with the message "slow" gives "TooManyRequests (HTTP
  // 429): slow", while ConnectionError shows no status.
  if (httpStatus != 0) report += " (HTTP " + std::to_string(httpStatus) + ")";
  if (!message.empty()) report += ": " + message;
  return report;
}

}  // namespace backend
