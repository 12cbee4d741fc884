#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// A linear RGBA colour with channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  /// Each channel as 0..255, rounded.
  std::uint32_t ToRgba8() const;
  /// Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
  static bool Parse(const char* text, Color& out);

  friend bool operator==(const Color&, const Color&) = default;
};

/// Interpolates a to b by t, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

namespace mathf {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
/// Rotation about z by `degrees`.
Quaternion RotationZ(float degrees);
/// The z angle of a rotation, in degrees in (-180, 180].
float AngleZ(const Quaternion& q);
}  // namespace mathf

}  // namespace engine
