#pragma once

#include <optional>
#include <string_view>

namespace backend {

/// How a submitted statistic value combines with the one already stored.
enum class Aggregation {
  Maximum,  ///< keep the highest value (the default)
  Last,     ///< keep the latest value
  Minimum,  ///< keep the lowest value
  Sum,      ///< add up, saturating at the 32-bit limits
};

/// "max", "last", "min" or "sum".
std::string_view AggregationName(Aggregation aggregation);
/// The aggregation named by AggregationName (also "maximum", "minimum"); none for others.
std::optional<Aggregation> ParseAggregation(std::string_view name);

}  // namespace backend
