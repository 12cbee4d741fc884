/*
 * Builds float curves from unordered points, samples them, and converts them from and to JSON.
 * Reading collects the keys and either keeps their given tangents or hands the points to Linear or
 * Smooth, which sort them and work out the slopes. Evaluate relies on that order: it finds the two
 * keys around a time by binary search and blends them with cubic Hermite weights. Code that fills
 * the keys itself must keep them sorted by time.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Keyframe> ToKeys(const std::vector<Vector2>& points) {
  std::vector<Keyframe> keys;
  for (const Vector2& p : points) keys.push_back({p.x, p.y, 0, 0});
  std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return keys;
}

float Slope(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  // Keys that share a time get slope 0 instead of a division by zero.
  return dt > 0 ? (b.value - a.value) / dt : 0;
}

}  // namespace

AnimationCurve AnimationCurve::Linear(const std::vector<Vector2>& points) {
  AnimationCurve curve(ToKeys(points));
  auto& k = curve.keys;
  // One slope at both ends of a segment turns the cubic into a straight line. From (0, 0) to (2,
  // 4) both tangents are 2, and Evaluate(1) gives 0.5 + 2 - 0.5 = 2.
  for (size_t i = 0; i + 1 < k.size(); ++i) k[i].outTangent = k[i + 1].inTangent = Slope(k[i], k[i + 1]);
  return curve;
}

AnimationCurve AnimationCurve::Smooth(const std::vector<Vector2>& points) {
  AnimationCurve curve(ToKeys(points));
  auto& k = curve.keys;
  // The slope spans both neighbours: (0, 0), (1, 3), (2, 2) gives the middle key (2 - 0) / 2 = 1.
  // The end keys keep the 0 from ToKeys.
  for (size_t i = 1; i + 1 < k.size(); ++i) k[i].inTangent = k[i].outTangent = Slope(k[i - 1], k[i + 1]);
  return curve;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than `time`. The returns above leave a key on both sides of it, so next -
  // 1 and next can be read.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Tangents are value per unit of time while s runs from 0 to 1, hence the factor dt beside them
  // in the sum.
  const float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, ReadContext&) {
  bool linear = false;
  const Json* list = &j;
  if (j.is_object()) {
    if (j.contains("mode") && !j["mode"].is_string()) throw ContentError("curve mode must be \"Linear\" or \"Smooth\"");
    const std::string mode = j.value("mode", std::string("Smooth"));
    if (mode != "Smooth" && mode != "Linear") throw ContentError("curve mode must be \"Linear\" or \"Smooth\"");
    linear = mode == "Linear";
    if (!j.contains("keys")) throw ContentError("a curve needs \"keys\"");
    list = &j["keys"];
  }
  if (!list->is_array()) detail::Expected("a curve [[time, value], ...]", *list);
  std::vector<Vector2> points;
  std::vector<Keyframe> explicitKeys;
  for (const Json& key : *list) {
    const bool ok = key.is_array() && (key.size() == 2 || key.size() == 4) &&
                    std::all_of(key.begin(), key.end(), [](const Json& n) { return n.is_number(); });
    if (!ok) throw ContentError("each curve key must be [time, value] or [time, value, inTangent, outTangent]");
    points.push_back({key[0].get<float>(), key[1].get<float>()});
    if (key.size() == 4)
      explicitKeys.push_back({key[0].get<float>(), key[1].get<float>(), key[2].get<float>(), key[3].get<float>()});
  }
  if (!explicitKeys.empty() && explicitKeys.size() != points.size())
    throw ContentError("either every curve key gives its tangents or none does");
  // Given tangents take precedence over the mode, which then has no effect.
  if (!explicitKeys.empty()) {
    std::sort(explicitKeys.begin(), explicitKeys.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    v = AnimationCurve(std::move(explicitKeys));
  } else {
    v = linear ? AnimationCurve::Linear(points) : AnimationCurve::Smooth(points);
  }
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v) {
  Json out = Json::array();
  // Writes the four-number form, so reading it back keeps the tangents whichever mode made them.
  for (const Keyframe& k : v.keys) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return out;
}

}  // namespace engine
