// The backend protocol's JSON, as the server reads requests and the clients read answers.
#include "backend/protocol_json.h"
#include "tests/fuzz/fuzz_support.h"

#include <nlohmann/json.hpp>

namespace {

template <class T>
void Read(const nlohmann::json& json) {
  try {
    const T value = backend::FromJson<T>(json);
    // What was read writes back and reads again to the same value.
    const nlohmann::json again = backend::ToJson(value);
    if (backend::ToJson(backend::FromJson<T>(again)) != again) __builtin_trap();
  } catch (const backend::ProtocolError&) {
    // A message that does not fit is refused.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto json = nlohmann::json::parse(vantor::fuzz::Text(data + 1, size - 1), nullptr, false);
  if (json.is_discarded()) return 0;
  switch (data[0] % 15) {
    case 0: Read<backend::LoginWithCustomIdRequest>(json); break;
    case 1: Read<backend::LoginWithEmailRequest>(json); break;
    case 2: Read<backend::RegisterRequest>(json); break;
    case 3: Read<backend::UpdateDisplayNameRequest>(json); break;
    case 4: Read<backend::UpdateStatisticsRequest>(json); break;
    case 5: Read<backend::GetLeaderboardRequest>(json); break;
    case 6: Read<backend::GetTitleDataRequest>(json); break;
    case 7: Read<backend::LoginResult>(json); break;
    case 8: Read<backend::RegisterResult>(json); break;
    case 9: Read<backend::UpdateDisplayNameResult>(json); break;
    case 10: Read<backend::UpdateStatisticsResult>(json); break;
    case 11: Read<backend::GetLeaderboardResult>(json); break;
    case 12: Read<backend::GetTitleDataResult>(json); break;
    default: try { backend::ErrorFromJson(json, 400 + data[0] % 200);
      } catch (const backend::ProtocolError&) {
        // An error answer of another shape: the client falls back to the status.
      }
      break;
  }
  return 0;
}
