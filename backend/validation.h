#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The rules every transport applies to what players and operators type.
namespace backend::validation {

inline constexpr std::size_t kMinPasswordLength = 6;
inline constexpr std::size_t kMaxPasswordLength = 100;
inline constexpr std::size_t kMaxDisplayNameLength = 25;
inline constexpr std::size_t kMaxCustomIdLength = 100;
inline constexpr std::size_t kMaxStatisticNameLength = 50;
inline constexpr std::size_t kMaxTitleDataKeyLength = 64;
inline constexpr std::size_t kMaxTitleDataValueLength = 4000;

/// The title id in upper case when `text` is five hexadecimal digits.
std::optional<std::string> NormalizeTitleId(std::string_view text);
/// The address in lower case when `text` is a plausible e-mail address.
std::optional<std::string> NormalizeEmail(std::string_view text);
/// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);
/// Number of characters of UTF-8 `text` (continuation bytes do not count).
std::size_t CharacterCount(std::string_view text);
/// True when `text` holds a control character (below U+0020 or U+007F).
bool HasControlCharacter(std::string_view text);
/// True when `text` (well-formed UTF-8) holds a character that changes how a name reads
/// without showing itself: C0 and C1 controls, DEL, and the format characters (bidi
/// marks, embeddings, overrides and isolates, zero-width characters, the soft hyphen,
/// the byte-order mark, line and paragraph separators, interlinear annotations, tags).
bool HasHiddenCharacter(std::string_view text);
/// True for 3 to 20 letters, digits, '_', '-' or '.'.
bool IsUsername(std::string_view text);
/// True for 1 to 50 letters, digits, '_', '-' or '.'.
bool IsStatisticName(std::string_view text);

}  // namespace backend::validation
