#include "backend/service/aggregation.h"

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

}  // namespace backend
