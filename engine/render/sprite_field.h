#pragma once

#include "engine/render/sprite.h"
#include "engine/serial/field_codec.h"

namespace engine {

/// A sprite in files is its path inside content/ ("sprites/bird.svg"), or null.
template <>
struct FieldCodec<SpriteHandle> {
  static void Read(const Json& j, SpriteHandle& v, ReadContext& ctx);
  static Json Write(const SpriteHandle& v) { return v ? Json(v->path()) : Json(); }
};

}  // namespace engine
