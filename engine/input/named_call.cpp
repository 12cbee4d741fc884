#include "engine/input/named_call.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace engine {
namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool ParseValue(const std::string& text, float& out) {
  if (text == "true") return out = 1, true;
  if (text == "false") return out = 0, true;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail() || !in.eof() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

bool ParseNamedCalls(const std::string& text, std::vector<NamedCall>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    // One call runs to the next comma outside parentheses.
    size_t end = i;
    int depth = 0;
    for (; end < text.size() && (depth > 0 || text[end] != ','); ++end) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')' && --depth < 0) break;
    }
    if (depth != 0) {
      error = "unbalanced parentheses in \"" + text + "\"";
      return false;
    }
    const std::string call = Trim(text.substr(i, end - i));
    i = end + 1;
    if (call.empty()) continue;
    NamedCall parsed;
    const auto open = call.find('(');
    parsed.name = Trim(call.substr(0, open));
    if (parsed.name.empty()) {
      error = "a call without a name in \"" + text + "\"";
      return false;
    }
    if (open != std::string::npos) {
      if (call.back() != ')') {
        error = "\"" + call + "\" must end with ')'";
        return false;
      }
      std::istringstream params(call.substr(open + 1, call.size() - open - 2));
      for (std::string param; std::getline(params, param, ',');) {
        param = Trim(param);
        if (param.empty()) continue;
        const auto eq = param.find('=');
        float value = 0;
        if (eq == std::string::npos || !ParseValue(Trim(param.substr(eq + 1)), value)) {
          error = "parameter \"" + param + "\" of " + parsed.name + " is not name=number";
          return false;
        }
        parsed.params[Trim(param.substr(0, eq))] = value;
      }
    }
    out.push_back(std::move(parsed));
  }
  return true;
}

}  // namespace engine
