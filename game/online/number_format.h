#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace game {

/// Numbers as the player's locale writes them.
class NumberFormat {
 public:
  /// `value` with thousands separators and no decimals, in the user's locale
  /// (LC_ALL, LC_NUMERIC, LANG). Locales that group nothing (C, POSIX) write
  /// groups of three with ',' as the invariant form does: 1234567 reads "1,234,567".
  static std::string N0(std::int64_t value);
  /// The same in `locale`; its separator may be any character, written as UTF-8.
  static std::string N0(std::int64_t value, const std::locale& locale);
  /// The user's locale from the environment; the classic one when the environment names none that exists.
  static std::locale UserLocale();
};

}  // namespace game
