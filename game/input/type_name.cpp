/*
 * Turns runtime type information into readable class names; if demangling fails, the raw name from
 * type_info is used instead.
 */
#include "game/input/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = FullTypeName(type);
  // The last "::" outside template arguments ends the namespaces.
  int depth = 0;
  size_t start = 0;
  // For "a::B<c::D>" start becomes 3 and the result is "B<c::D>": the inner "::" is met at depth 1
  // and ignored.
  for (size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    else if (full[i] == '>') --depth;
    else if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}
