#include "engine/platform/url_opener.h"

#include <fmt/format.h>

#include "engine/core/debug.h"

namespace engine {
namespace {

bool& OpeningEnabled() {
  static bool enabled = true;
  return enabled;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// A web address with something after the scheme, and no control characters (which no URL
// holds, and a NUL would cut the argument short of what was checked).
bool IsWebAddress(std::string_view url) {
  const size_t schemeEnd = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (schemeEnd == 0 || url.size() == schemeEnd) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// The address as a log line may show it: control characters could forge lines of their own.
std::string Printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning(fmt::format("OpenURL refuses {}: only http and https addresses are opened", Printable(url)));
    return false;
  }
  if (!OpeningEnabled()) return true;
  return OpenCheckedURL(std::string(url));
}

void SetUrlOpeningEnabled(bool enabled) { OpeningEnabled() = enabled; }

}  // namespace engine
