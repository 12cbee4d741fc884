#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "backend/backend_error.h"
#include "backend/protocol.h"

// JSON encoding of the protocol types, both ways. Absent optional fields are left
// out when encoding; when decoding, an absent field and a null one mean the same.
namespace backend {

/// A JSON document that does not have the shape of the expected type. The message
/// names the offending field.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::json ToJson(const LoginWithCustomIdRequest& request);
nlohmann::json ToJson(const LoginWithEmailRequest& request);
nlohmann::json ToJson(const RegisterRequest& request);
nlohmann::json ToJson(const UpdateDisplayNameRequest& request);
nlohmann::json ToJson(const UpdateStatisticsRequest& request);
nlohmann::json ToJson(const GetLeaderboardRequest& request);
nlohmann::json ToJson(const GetTitleDataRequest& request);
nlohmann::json ToJson(const LoginResult& result);
nlohmann::json ToJson(const RegisterResult& result);
nlohmann::json ToJson(const UpdateDisplayNameResult& result);
nlohmann::json ToJson(const UpdateStatisticsResult& result);
nlohmann::json ToJson(const GetLeaderboardResult& result);
nlohmann::json ToJson(const GetTitleDataResult& result);
/// `{"error": NAME, "errorMessage": TEXT}`.
nlohmann::json ToJson(const BackendError& error);

/// The text of an answer body: compact, with bytes that are not UTF-8 in stored text
/// replaced rather than failing the answer.
std::string AnswerText(const nlohmann::json& json);

/// Decodes a T; throws ProtocolError when the document does not fit.
template <class T>
T FromJson(const nlohmann::json& json);

template <>
LoginWithCustomIdRequest FromJson(const nlohmann::json& json);
template <>
LoginWithEmailRequest FromJson(const nlohmann::json& json);
template <>
RegisterRequest FromJson(const nlohmann::json& json);
template <>
UpdateDisplayNameRequest FromJson(const nlohmann::json& json);
template <>
UpdateStatisticsRequest FromJson(const nlohmann::json& json);
template <>
GetLeaderboardRequest FromJson(const nlohmann::json& json);
template <>
GetTitleDataRequest FromJson(const nlohmann::json& json);
template <>
LoginResult FromJson(const nlohmann::json& json);
template <>
RegisterResult FromJson(const nlohmann::json& json);
template <>
UpdateDisplayNameResult FromJson(const nlohmann::json& json);
template <>
UpdateStatisticsResult FromJson(const nlohmann::json& json);
template <>
GetLeaderboardResult FromJson(const nlohmann::json& json);
template <>
GetTitleDataResult FromJson(const nlohmann::json& json);

/// Decodes an error answer given with HTTP status `httpStatus`.
BackendError ErrorFromJson(const nlohmann::json& json, int httpStatus);

}  // namespace backend
