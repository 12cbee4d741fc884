/*
 * Fits a JSON number into a long long range, testing each stored form (unsigned, signed, floating)
 * before converting it.
 */
#include "engine/serial/json_integer.h"

#include <cmath>
#include <cstdint>

namespace engine {

std::optional<long long> JsonInteger(const nlohmann::json& j, long long lo, long long hi) {
  // Must come before the signed case, because is_number_integer also holds for unsigned values and
  // 2^63 would then be read as negative.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    const auto v = static_cast<long long>(u);
    if (v < lo) return std::nullopt;
    return v;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<long long>(v);
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 2^63 is the first double past every long long; compare before converting.
    constexpr double kPastLongLong = 9223372036854775808.0;
    // 3.0 passes and gives 3, while 3.5 differs from its floor and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < -kPastLongLong || d >= kPastLongLong) return std::nullopt;
    const auto v = static_cast<long long>(d);
    if (v < lo || v > hi) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

}  // namespace engine
