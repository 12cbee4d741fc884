#include "game/online/number_format.h"

#include <algorithm>
#include <exception>

namespace game {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string NumberFormat::N0(std::int64_t value) { return N0(value, UserLocale()); }

std::string NumberFormat::N0(std::int64_t value, const std::locale& locale) {
  // The wide facet, because many locales separate with a character outside ASCII.
  std::string separator = ",";
  std::string groups = "\3";
  if (std::has_facet<std::numpunct<wchar_t>>(locale)) {
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(locale);
    if (!punct.grouping().empty()) {
      groups = punct.grouping();
      separator.clear();
      AppendUtf8(separator, static_cast<char32_t>(punct.thousands_sep()));
    }
  }

  // Digits of the magnitude, least significant first (unsigned: the lowest value has no positive twin).
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  do {
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);

  std::string reversed;  // the result backwards, separators reversed byte-wise too
  const std::string separatorBackwards(separator.rbegin(), separator.rend());
  size_t groupIndex = 0;
  int inGroup = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const int size = static_cast<unsigned char>(groups[std::min(groupIndex, groups.size() - 1)]);
    // A group size of 0 or CHAR_MAX means no further grouping.
    if (size > 0 && size < 127 && inGroup == size) {
      reversed += separatorBackwards;
      inGroup = 0;
      if (groupIndex + 1 < groups.size()) ++groupIndex;
    }
    reversed += digits[i];
    ++inGroup;
  }
  if (value < 0) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}

std::locale NumberFormat::UserLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}

}  // namespace game
