#pragma once

#include "engine/serial/field_codec.h"

#include <vector>

namespace engine {

/// One key of a curve: its value and the slopes on each side.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// A float over time through keys, cubic Hermite between neighbours; before
/// the first key and after the last it holds their values.
class AnimationCurve {
 public:
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

  /// Keys joined by straight lines (each tangent the slope to its neighbour).
  static AnimationCurve Linear(const std::vector<Vector2>& points);
  /// Smooth keys: interior tangents from both neighbours, flat ends.
  static AnimationCurve Smooth(const std::vector<Vector2>& points);

  /// The value at `time`; 0 without keys.
  float Evaluate(float time) const;
};

/// In files: `[[time, value], ...]` (smooth keys), `[time, value, in, out]`
/// entries for explicit tangents, or `{"mode": "Linear"|"Smooth", "keys": [...]}`.
template <>
struct FieldCodec<AnimationCurve> {
  static void Read(const Json& j, AnimationCurve& v, ReadContext& ctx);
  static Json Write(const AnimationCurve& v);
};

}  // namespace engine
