/*
 * Parses text such as "invert,scaleVector2(x=2,y=3)" into names with float parameters. Calls are
 * split at top-level commas first, and each one is then split at its parenthesis and its inner
 * commas. The first fault ends the parse with an error, so no partial list is returned.
 */
#include "engine/input/named_call.h"

#include "engine/core/text.h"

#include <sstream>

namespace engine {
namespace {

std::string Trim(const std::string& s) { return std::string(text::Trim(s, " \t")); }

bool ParseValue(const std::string& value, float& out) {
  if (value == "true") return out = 1, true;
  if (value == "false") return out = 0, true;
  const std::optional<double> number = text::ParseNumber(value);
  if (!number) return false;
  out = static_cast<float>(*number);
  return true;
}

}  // namespace

Outcome<std::vector<NamedCall>> ParseNamedCalls(const std::string& text) {
  std::vector<NamedCall> out;
  size_t i = 0;
  while (i < text.size()) {
    // One call runs to the next comma outside parentheses.
    size_t end = i;
    int depth = 0;
    // The comma in "(x=2,y=3)" is passed over because depth is 1 there. A stray ")" takes depth to
    // -1 and stops the scan, which the check below reports.
    for (; end < text.size() && (depth > 0 || text[end] != ','); ++end) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')' && --depth < 0) break;
    }
    if (depth != 0) {
      return Fail("unbalanced parentheses in \"" + text + "\"");
    }
    const std::string call = Trim(text.substr(i, end - i));
    i = end + 1;
    // Empty entries, as in "a,,b", are skipped without an error.
    if (call.empty()) continue;
    NamedCall parsed;
    const auto open = call.find('(');
    parsed.name = Trim(call.substr(0, open));
    if (parsed.name.empty()) {
      return Fail("a call without a name in \"" + text + "\"");
    }
    if (open != std::string::npos) {
      if (call.back() != ')') {
        return Fail("\"" + call + "\" must end with ')'");
      }
      // Subtracting 2 drops both parentheses: for "a(x=2)", open is 1 and 6 - 1 - 2 leaves the
      // three characters "x=2".
      std::istringstream params(call.substr(open + 1, call.size() - open - 2));
      for (std::string param; std::getline(params, param, ',');) {
        param = Trim(param);
        if (param.empty()) continue;
        const auto eq = param.find('=');
        float value = 0;
        if (eq == std::string::npos || !ParseValue(Trim(param.substr(eq + 1)), value)) {
          return Fail("parameter \"" + param + "\" of " + parsed.name + " is not name=number");
        }
        // A repeated parameter name keeps the last value.
        parsed.params[Trim(param.substr(0, eq))] = value;
      }
    }
    out.push_back(std::move(parsed));
  }
  return out;
}

}  // namespace engine
