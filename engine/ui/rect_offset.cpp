/*
 * Accepts padding in three JSON shapes and fills the four sides, handing listed or named sides on
 * to the float codec; a value of another shape is reported as an error.
 */
#include "engine/ui/rect_offset.h"

#include "engine/serial/content_error.h"

namespace engine {

void FieldCodec<RectOffset>::Read(const Json& j, RectOffset& v, ReadContext& ctx) {
  if (j.is_number()) {
    const float all = j.get<float>();
    v = {all, all, all, all};
  } else if (j.is_array() && j.size() == 4) {
    float* sides[] = {&v.left, &v.right, &v.top, &v.bottom};
    for (size_t i = 0; i < 4; ++i) FieldCodec<float>::Read(j[i], *sides[i], ctx);
  } else if (j.is_object()) {
    // Sides the object leaves out keep what `v` held on entry, so {"left": 8} changes the left
    // padding alone.
    for (const auto& [key, value] : j.items()) {
      float* side = key == "left"     ? &v.left
                    : key == "right"  ? &v.right
                    : key == "top"    ? &v.top
                    : key == "bottom" ? &v.bottom
                                      : nullptr;
      if (!side) throw ContentError("unknown padding side '" + key + "'");
      FieldCodec<float>::Read(value, *side, ctx);
    }
  } else {
    detail::Expected("a number, [left, right, top, bottom] or an object of sides", j);
  }
}

}  // namespace engine
