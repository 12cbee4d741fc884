/*
 * Packs, parses and blends colours, with scalar and z-rotation helpers beside them. ToRgba8 and
 * both Lerps go through Clamp01, so a channel or t outside [0, 1] saturates instead of wrapping or
 * extrapolating.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

std::uint32_t Color::ToRgba8() const {
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  // Red takes the top byte and alpha the lowest: opaque red (1, 0, 0, 1) gives 0xFF0000FF.
  return channel(r) << 24 | channel(g) << 16 | channel(b) << 8 | channel(a);
}

bool Color::Parse(const char* text, Color& out) {
  const size_t length = std::strlen(text);
  if (text[0] != '#' || (length != 7 && length != 9)) return false;
  // Alpha starts at 255, so the seven-character form, which fills three values, comes out opaque.
  unsigned value[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (length - 1) / 2; ++i) {
    unsigned byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = text[1 + 2 * i + k];
      unsigned digit;
      if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      byte = byte * 16 + digit;
    }
    value[i] = byte;
  }
  // Written only after every digit has passed, so a failed parse leaves the caller's colour
  // unchanged.
  out = Color(static_cast<float>(value[0]) / 255.0f, static_cast<float>(value[1]) / 255.0f,
              static_cast<float>(value[2]) / 255.0f, static_cast<float>(value[3]) / 255.0f);
  return true;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace mathf {
// The upper bound is applied last, so it wins if lo exceeds hi.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

Quaternion RotationZ(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, glm::vec3(0, 0, 1)); }

float AngleZ(const Quaternion& q) {
  // The z angle of the rotated x axis, which is what 2D code means by rotation.
  const glm::vec3 x = q * glm::vec3(1, 0, 0);
  return std::atan2(x.y, x.x) * kRad2Deg;
}
}  // namespace mathf

}  // namespace engine
