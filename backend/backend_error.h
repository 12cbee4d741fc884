#pragma once

#include <string>
#include <string_view>

namespace backend {

/// Stable error codes; their names are what the wire carries in `error`.
enum class ErrorCode {
  InvalidParams,
  NotAuthenticated,
  NotAuthorized,
  AccountNotFound,
  InvalidPassword,
  EmailAddressNotAvailable,
  UsernameNotAvailable,
  TitleNotFound,
  TooManyRequests,
  RequestTooLarge,
  NotFound,
  InternalError,
  // Raised by clients, never sent by the server.
  ConnectionError,
  InvalidResponse,
  Unknown,
};

/// The wire name of `code` ("InvalidParams", ...).
std::string_view ErrorCodeName(ErrorCode code);
/// The code named `name`; Unknown for a name this build does not know.
ErrorCode ErrorCodeFromName(std::string_view name);
/// The HTTP status the server answers `code` with (0 for client-side codes).
int HttpStatusOf(ErrorCode code);

/// A failed request as the caller sees it.
struct BackendError {
  ErrorCode code = ErrorCode::Unknown;
  std::string message;
  int httpStatus = 0;

  /// Makes an error with the status that belongs to `code`.
  static BackendError Make(ErrorCode code, std::string message);
  /// One readable line naming the code, the status and the message.
  std::string Report() const;
};

}  // namespace backend
