#pragma once

#include "engine/serial/field_codec.h"

#include <optional>
#include <string>

namespace game {

/// A text that may be absent and must never be shown: files may set it, but
/// reports and inspection see only whether it is there ("<hidden>" or null).
struct HiddenText {
  std::optional<std::string> value;
};

}  // namespace game

namespace engine {

template <>
struct FieldCodec<game::HiddenText> {
  static void Read(const Json& j, game::HiddenText& v, ReadContext& ctx) {
    FieldCodec<std::optional<std::string>>::Read(j, v.value, ctx);
  }
  static Json Write(const game::HiddenText& v) { return v.value ? Json("<hidden>") : Json(); }
};

}  // namespace engine
