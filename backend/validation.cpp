/*
 * Checks and normalises text by hand-written byte tests that do not depend on the locale. The
 * file-local helpers judge single characters, names and the two halves of an e-mail address, and
 * the public functions combine them. The normalisers return a new string or nullopt, while the
 * others answer with a bool or a count. Nothing is shared between calls, but HasHiddenCharacter
 * decodes without checking, so its text should have passed IsUtf8 first.
 */
#include "backend/validation.h"

#include <cstdint>

namespace backend::validation {
namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsNameCharacter(char c) { return IsAsciiAlnum(c) || c == '_' || c == '-' || c == '.'; }

// The limits count bytes, which equal characters here because every accepted character is ASCII.
bool IsNameOfLength(std::string_view text, std::size_t minimum, std::size_t maximum) {
  if (text.size() < minimum || text.size() > maximum) return false;
  for (char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool IsDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > 253 || domain.find('.') == std::string_view::npos) return false;
  std::size_t start = 0;
  // Running while start equals the size makes a trailing dot fail: for "a." the second pass starts
  // at 2 and finds an empty label.
  while (start <= domain.size()) {
    std::size_t end = domain.find('.', start);
    if (end == std::string_view::npos) end = domain.size();
    std::string_view label = domain.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!IsAsciiAlnum(c) && c != '-') return false;
    }
    start = end + 1;
  }
  return true;
}

bool IsLocalPart(std::string_view local) {
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
  if (local.find("..") != std::string_view::npos) return false;
  constexpr std::string_view kAllowed = "!#$%&'*+/=?^_`{|}~.-";
  for (char c : local) {
    if (!IsAsciiAlnum(c) && kAllowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> NormalizeTitleId(std::string_view text) {
  if (text.size() != 5) return std::nullopt;
  std::string id;
  for (char c : text) {
    if (c >= 'a' && c <= 'f') {
      id += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
      id += c;
    } else {
      return std::nullopt;
    }
  }
  return id;
}

std::optional<std::string> NormalizeEmail(std::string_view text) {
  if (text.size() > 254) return std::nullopt;
  std::size_t at = text.find('@');
  // Exactly one '@' is accepted, so the two substr calls below split the text without ambiguity.
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return std::nullopt;
  if (!IsLocalPart(text.substr(0, at)) || !IsDomain(text.substr(at + 1))) return std::nullopt;
  std::string email;
  // The local part is lowered too, so addresses differing only in ASCII case give the same string.
  for (char c : text) email += ToLowerAscii(c);
  return email;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      codePoint = byte & 0x1Fu;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      codePoint = byte & 0x0Fu;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      codePoint = byte & 0x07u;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // bytes.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80
    // decodes to 0, below 0x80, and is refused as overlong; surrogates and values past 0x10FFFF
    // fail as well.
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // take them for control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool HasHiddenCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2
    // 80 8B gives 2, then 0x80, then 0x200B, which is hidden.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    // The second bound keeps a truncated last sequence from being read past the end.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += length;
    const bool hidden = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x061C || cp == 0x180E ||
                        (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
                        (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
                        (cp >= 0xE0000 && cp <= 0xE007F);
    if (hidden) return true;
  }
  return false;
}

bool IsUsername(std::string_view text) { return IsNameOfLength(text, 3, 20); }

bool IsStatisticName(std::string_view text) { return IsNameOfLength(text, 1, kMaxStatisticNameLength); }

}  // namespace backend::validation
