#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Small text helpers for the engine's own file parsers.
namespace text {

/// `s` without the leading and trailing characters of `blanks`.
std::string_view Trim(std::string_view s, std::string_view blanks = " \t\r");
/// A whole decimal integer ("-12"), whatever the machine's locale; none for
/// anything else, a sign of "+" or a value out of int's range included.
std::optional<int> ParseInt(std::string_view s);
/// A whole finite decimal number with a period ("2.5", "-1e3"), whatever the
/// machine's locale; none for anything else.
std::optional<double> ParseNumber(std::string_view s);

}  // namespace text
}  // namespace engine
