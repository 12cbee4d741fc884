#pragma once

#include <string>

namespace engine {

/// UTF-8 of the code points [begin, end) of `chars`.
std::string EncodeUtf8(const std::u32string& chars, size_t begin, size_t end);
inline std::string EncodeUtf8(const std::u32string& chars) { return EncodeUtf8(chars, 0, chars.size()); }

}  // namespace engine
