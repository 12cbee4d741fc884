/*
 * Translates the protocol types to JSON and back. Encoding builds each object directly and leaves
 * out absent optional fields; decoding goes through Fields, which checks presence and type and
 * throws ProtocolError with the path of the field that failed. Nested objects and list items get a
 * Fields of their own with a longer path. Field names are spelled out separately in ToJson and
 * FromJson, so a rename has to be made in both. Fields that a decoder does not ask for are
 * ignored.
 */
#include "backend/protocol_json.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace backend {
namespace {

using nlohmann::json;

// Reads the fields of one JSON object, naming the field in every complaint.
class Fields {
 public:
  // Keeps a reference to the object, not a copy, so the document must outlive the Fields. The path
  // in where goes before field names in messages and is empty for the outermost object.
  Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) throw ProtocolError(where_ + " must be a JSON object");
  }

  // Returns a null pointer both for an absent field and for a JSON null, which is how the other
  // readers come to treat the two alike. Otherwise the pointer leads into the document.
  const json* Find(const char* name) const {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
  }

  // Requires the field but not any content: an empty text passes, while null counts as missing.
  std::string Text(const char* name) const {
    std::optional<std::string> text = OptionalText(name);
    if (!text) throw ProtocolError(Name(name) + " is missing");
    return *text;
  }

  // Only absence gives nullopt. A value of another type throws, so it is not mistaken for a field
  // left out.
  std::optional<std::string> OptionalText(const char* name) const {
    const json* value = Find(name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw ProtocolError(Name(name) + " must be a text");
    return value->get<std::string>();
  }

  // The fallback covers absence only; the number 1 or the text "true" is refused.
  bool Flag(const char* name, bool fallback) const {
    const json* value = Find(name);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw ProtocolError(Name(name) + " must be true or false");
    return value->get<bool>();
  }

  std::int32_t Int(const char* name) const {
    const json* value = Find(name);
    if (value == nullptr) throw ProtocolError(Name(name) + " is missing");
    return ToInt(*value, Name(name));
  }

  // A present value that is out of range still throws rather than being replaced by the fallback.
  std::int32_t Int(const char* name, std::int32_t fallback) const {
    const json* value = Find(name);
    return value == nullptr ? fallback : ToInt(*value, Name(name));
  }

  const json& Array(const char* name) const {
    const json* value = Find(name);
    if (value == nullptr) throw ProtocolError(Name(name) + " is missing");
    if (!value->is_array()) throw ProtocolError(Name(name) + " must be a list");
    return *value;
  }

  // Builds the quoted path for messages: value under statistics[1] becomes 'statistics[1].value',
  // and titleId in the outermost object becomes 'titleId'.
  std::string Name(const char* name) const {
    std::string quoted(1, '\'');
    if (!where_.empty()) {
      quoted += where_;
      quoted += '.';
    }
    quoted += name;
    quoted += '\'';
    return quoted;
  }

  // Narrows a JSON number to 32 bits, throwing rather than wrapping. What is the quoted name for
  // the message.
  static std::int32_t ToInt(const json& value, const std::string& what) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative integers as unsigned 64-bit values. They are compared as
    // such, because one above the signed 64-bit range would turn negative if read as int64 first.
    // 2147483647 passes and 2147483648 does not.
    if (value.is_number_unsigned()) {
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) {
        throw ProtocolError(what + " is out of range");
      }
      return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    // Numbers stored as floating point end here, 3.0 included.
    if (!value.is_number_integer()) throw ProtocolError(what + " must be a whole number");
    std::int64_t number = value.get<std::int64_t>();
    if (number < kMin || number > kMax) throw ProtocolError(what + " is out of range");
    return static_cast<std::int32_t>(number);
  }

 private:
  const json& object_;
  std::string where_;
};

// Tests for presence, not content: a display name set to "" is written as "", and one never set
// leaves no field. PlayerProfile relies on that difference.
void PutOptional(json& out, const char* name, const std::optional<std::string>& value) {
  if (value) out[name] = *value;
}

json ProfileToJson(const PlayerProfile& profile) {
  json out = {{"playerId", profile.playerId}};
  PutOptional(out, "displayName", profile.displayName);
  return out;
}

}  // namespace

// nlohmann::json turns a braced list into an object when each element is a pair starting with a
// text; the encoders below rely on this too.
json ToJson(const LoginWithCustomIdRequest& request) {
  return {{"titleId", request.titleId},
          {"customId", request.customId},
          {"createAccount", request.createAccount},
          {"infoRequest", {{"getPlayerProfile", request.infoRequest.getPlayerProfile}}}};
}

json ToJson(const LoginWithEmailRequest& request) {
  return {{"titleId", request.titleId}, {"email", request.email}, {"password", request.password}};
}

json ToJson(const RegisterRequest& request) {
  json out = {{"titleId", request.titleId}, {"email", request.email}, {"password", request.password}};
  PutOptional(out, "username", request.username);
  return out;
}

json ToJson(const UpdateDisplayNameRequest& request) {
  json out = {{"displayName", request.displayName}};
  PutOptional(out, "titleId", request.titleId);
  PutOptional(out, "playerId", request.playerId);
  return out;
}

json ToJson(const UpdateStatisticsRequest& request) {
  // Made an array explicitly, because a default json is null: an empty list would then be sent as
  // null, and Fields::Array would call it missing.
  json list = json::array();
  for (const StatisticUpdate& update : request.statistics) {
    list.push_back({{"statisticName", update.statisticName}, {"value", update.value}});
  }
  json out = {{"statistics", std::move(list)}};
  PutOptional(out, "titleId", request.titleId);
  PutOptional(out, "playerId", request.playerId);
  return out;
}

json ToJson(const GetLeaderboardRequest& request) {
  json out = {{"statisticName", request.statisticName},
              {"startPosition", request.startPosition},
              {"maxResultsCount", request.maxResultsCount}};
  PutOptional(out, "titleId", request.titleId);
  return out;
}

json ToJson(const GetTitleDataRequest& request) {
  // Starts as an object so that a request with nothing set becomes {} and not null, which the
  // Fields constructor refuses.
  json out = json::object();
  // An empty list of keys is still written, as []; leaving the field out means everything.
  if (request.keys) out["keys"] = *request.keys;
  PutOptional(out, "titleId", request.titleId);
  return out;
}

json ToJson(const LoginResult& result) {
  // Written even without a profile, as {}, so the field is present in each login answer.
  json payload = json::object();
  if (result.infoResultPayload.playerProfile) {
    payload["playerProfile"] = ProfileToJson(*result.infoResultPayload.playerProfile);
  }
  return {{"sessionTicket", result.sessionTicket},
          {"playerId", result.playerId},
          {"newlyCreated", result.newlyCreated},
          {"infoResultPayload", std::move(payload)}};
}

json ToJson(const RegisterResult& result) {
  json out = {{"sessionTicket", result.sessionTicket}, {"playerId", result.playerId}};
  PutOptional(out, "username", result.username);
  return out;
}

json ToJson(const UpdateDisplayNameResult& result) { return {{"displayName", result.displayName}}; }

json ToJson(const UpdateStatisticsResult&) { return json::object(); }

// The strict default of dump would throw on a byte that is not UTF-8; replace puts U+FFFD in its
// place. The parameter hides the type name json, but a name before :: is looked up among types and
// namespaces only, so json::error_handler_t still resolves.
std::string AnswerText(const json& json) { return json.dump(-1, ' ', false, json::error_handler_t::replace); }

json ToJson(const GetLeaderboardResult& result) {
  json list = json::array();
  for (const LeaderboardEntry& entry : result.leaderboard) {
    json item = {{"position", entry.position}, {"statValue", entry.statValue}, {"playerId", entry.playerId}};
    PutOptional(item, "displayName", entry.displayName);
    list.push_back(std::move(item));
  }
  return {{"leaderboard", std::move(list)}};
}

json ToJson(const GetTitleDataResult& result) { return {{"data", result.data}}; }

// The HTTP status is not written; ErrorFromJson takes it as an argument instead.
json ToJson(const BackendError& error) {
  return {{"error", ErrorCodeName(error.code)}, {"errorMessage", error.message}};
}

template <>
LoginWithCustomIdRequest FromJson(const json& in) {
  Fields fields(in, "");
  LoginWithCustomIdRequest request;
  request.titleId = fields.Text("titleId");
  request.customId = fields.Text("customId");
  request.createAccount = fields.Flag("createAccount", false);
  // Without infoRequest the struct keeps its own default, no profile.
  if (const json* info = fields.Find("infoRequest")) {
    request.infoRequest.getPlayerProfile = Fields(*info, "infoRequest").Flag("getPlayerProfile", false);
  }
  return request;
}

template <>
LoginWithEmailRequest FromJson(const json& in) {
  Fields fields(in, "");
  // The values fill the struct by position, so their order must follow its declaration; swapping
  // two texts would still compile. They are evaluated left to right, so when several are missing
  // the message names the first. The other decoders that return a braced list work the same way.
  return {fields.Text("titleId"), fields.Text("email"), fields.Text("password")};
}

template <>
RegisterRequest FromJson(const json& in) {
  Fields fields(in, "");
  return {fields.Text("titleId"), fields.Text("email"), fields.Text("password"), fields.OptionalText("username")};
}

template <>
UpdateDisplayNameRequest FromJson(const json& in) {
  Fields fields(in, "");
  return {fields.Text("displayName"), fields.OptionalText("titleId"), fields.OptionalText("playerId")};
}

template <>
UpdateStatisticsRequest FromJson(const json& in) {
  Fields fields(in, "");
  UpdateStatisticsRequest request;
  const json& list = fields.Array("statistics");
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The index goes into the path, so a second item without a value is reported as
    // 'statistics[1].value' is missing.
    Fields item(list[i], "statistics[" + std::to_string(i) + "]");
    request.statistics.push_back({item.Text("statisticName"), item.Int("value")});
  }
  request.titleId = fields.OptionalText("titleId");
  request.playerId = fields.OptionalText("playerId");
  return request;
}

template <>
GetLeaderboardRequest FromJson(const json& in) {
  Fields fields(in, "");
  GetLeaderboardRequest request;
  request.statisticName = fields.Text("statisticName");
  // Both fallbacks repeat the defaults in GetLeaderboardRequest; change them together.
  request.startPosition = fields.Int("startPosition", 0);
  request.maxResultsCount = fields.Int("maxResultsCount", 10);
  request.titleId = fields.OptionalText("titleId");
  return request;
}

template <>
GetTitleDataRequest FromJson(const json& in) {
  Fields fields(in, "");
  GetTitleDataRequest request;
  // Asks Find first because Array throws on an absent field, and here absence is allowed. Once the
  // field is present, Array still insists on a list.
  if (fields.Find("keys") != nullptr) {
    const json& list = fields.Array("keys");
    // Makes the optional present before the loop, so that [] decodes to an empty list and not to
    // an absent one.
    request.keys.emplace();
    for (const json& key : list) {
      if (!key.is_string()) throw ProtocolError("'keys' must be a list of texts");
      request.keys->push_back(key.get<std::string>());
    }
  }
  request.titleId = fields.OptionalText("titleId");
  return request;
}

template <>
LoginResult FromJson(const json& in) {
  Fields fields(in, "");
  LoginResult result;
  result.sessionTicket = fields.Text("sessionTicket");
  result.playerId = fields.Text("playerId");
  result.newlyCreated = fields.Flag("newlyCreated", false);
  // Payload and profile may each be absent, but a profile that is there must have its playerId.
  if (const json* payload = fields.Find("infoResultPayload")) {
    Fields info(*payload, "infoResultPayload");
    if (const json* profile = info.Find("playerProfile")) {
      Fields profileFields(*profile, "infoResultPayload.playerProfile");
      result.infoResultPayload.playerProfile =
          PlayerProfile{profileFields.Text("playerId"), profileFields.OptionalText("displayName")};
    }
  }
  return result;
}

template <>
RegisterResult FromJson(const json& in) {
  Fields fields(in, "");
  return {fields.Text("sessionTicket"), fields.Text("playerId"), fields.OptionalText("username")};
}

template <>
UpdateDisplayNameResult FromJson(const json& in) {
  return {Fields(in, "").Text("displayName")};
}

template <>
UpdateStatisticsResult FromJson(const json& in) {
  // Nothing is read; building the Fields checks that the answer is a JSON object.
  Fields fields(in, "");
  return {};
}

template <>
GetLeaderboardResult FromJson(const json& in) {
  Fields fields(in, "");
  GetLeaderboardResult result;
  const json& list = fields.Array("leaderboard");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields item(list[i], "leaderboard[" + std::to_string(i) + "]");
    // Position and value have no fallback here, so an entry lacking either fails the whole answer.
    result.leaderboard.push_back(
        {item.Int("position"), item.OptionalText("displayName"), item.Int("statValue"), item.Text("playerId")});
  }
  return result;
}

template <>
GetTitleDataResult FromJson(const json& in) {
  Fields fields(in, "");
  GetTitleDataResult result;
  const json* data = fields.Find("data");
  // An answer without data counts as one with no keys set.
  if (data == nullptr) return result;
  if (!data->is_object()) throw ProtocolError("'data' must be a JSON object");
  // The keys are free names chosen per title, so the loop walks the object instead of asking
  // Fields for known names.
  for (auto it = data->begin(); it != data->end(); ++it) {
    if (!it->is_string()) throw ProtocolError("'data." + it.key() + "' must be a text");
    result.data.emplace(it.key(), it->get<std::string>());
  }
  return result;
}

BackendError ErrorFromJson(const json& in, int httpStatus) {
  Fields fields(in, "");
  std::string name = fields.Text("error");
  BackendError error{ErrorCodeFromName(name), fields.OptionalText("errorMessage").value_or(""), httpStatus};
  // The code Unknown no longer tells which name arrived, so the name is kept in the message: a
  // name Foo with the text bar gives "Foo: bar", and without a text just "Foo".
  if (error.code == ErrorCode::Unknown) error.message = name + (error.message.empty() ? "" : ": " + error.message);
  return error;
}

}  // namespace backend
