#pragma once

#include "engine/core/outcome.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

/// One entry of a processor or interaction list: "scaleVector2(x=2,y=3)".
struct NamedCall {
  std::string name;
  std::map<std::string, float> params;

  float Param(const std::string& key, float fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
  }
};

/// Parses a comma-separated list of calls; parameters are numbers or
/// true/false. The error names the fault of malformed text.
Outcome<std::vector<NamedCall>> ParseNamedCalls(const std::string& text);

}  // namespace engine
