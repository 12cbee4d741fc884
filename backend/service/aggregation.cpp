#include "backend/service/aggregation.h"

#include <algorithm>
#include <limits>

namespace backend {

std::string_view AggregationName(Aggregation aggregation) {
  switch (aggregation) {
    case Aggregation::Maximum: return "max";
    case Aggregation::Last: return "last";
    case Aggregation::Minimum: return "min";
    case Aggregation::Sum: return "sum";
  }
  return "max";
}

std::optional<Aggregation> ParseAggregation(std::string_view name) {
  if (name == "max" || name == "maximum") return Aggregation::Maximum;
  if (name == "last") return Aggregation::Last;
  if (name == "min" || name == "minimum") return Aggregation::Minimum;
  if (name == "sum") return Aggregation::Sum;
  return std::nullopt;
}

std::int32_t Aggregate(Aggregation aggregation, std::int32_t stored, std::int32_t submitted) {
  switch (aggregation) {
    case Aggregation::Maximum: return std::max(stored, submitted);
    case Aggregation::Last: return submitted;
    case Aggregation::Minimum: return std::min(stored, submitted);
    case Aggregation::Sum: {
      std::int64_t sum = std::int64_t{stored} + submitted;
      sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
      return static_cast<std::int32_t>(sum);
    }
  }
  return submitted;
}

}  // namespace backend
