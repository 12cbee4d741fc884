#pragma once

#include "engine/serial/field_codec.h"

namespace engine {

/// Padding inside a layout group's rectangle, in canvas units.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;

  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

/// In files: one number for every side, [left, right, top, bottom], or an
/// object with any of "left", "right", "top", "bottom".
template <>
struct FieldCodec<RectOffset> {
  static void Read(const Json& j, RectOffset& v, ReadContext& ctx);
  static Json Write(const RectOffset& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};

}  // namespace engine
