#pragma once

// Integers read from outside JSON (content files, input scripts, settings): the
// value is range-checked against its destination before any conversion, so a
// huge or fractional number is an error rather than undefined behaviour or a
// silently wrapped value.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>

namespace engine {

/// The integer `j` holds if it is a JSON integer, or a number with no fraction,
/// within [lo, hi]; none for any other value (wrong type, fraction, out of range).
std::optional<long long> JsonInteger(const nlohmann::json& j, long long lo, long long hi);

/// JsonInteger over the whole range of the integer type T.
template <class T>
std::optional<T> JsonIntegerOf(const nlohmann::json& j) {
  constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
  constexpr long long hi = static_cast<long long>(
      std::min<unsigned long long>(std::numeric_limits<T>::max(), std::numeric_limits<long long>::max()));
  const auto v = JsonInteger(j, lo, hi);
  if (!v) return std::nullopt;
  return static_cast<T>(*v);
}

}  // namespace engine
