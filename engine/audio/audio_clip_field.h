#pragma once

// Clips in content files: a path relative to content/ ("sounds/Crunch.wav").

#include "engine/audio/audio_clip.h"
#include "engine/serial/field_codec.h"

#include <memory>

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
  static void Read(const Json& j, std::shared_ptr<const AudioClip>& v, ReadContext& ctx);
  static Json Write(const std::shared_ptr<const AudioClip>& v);
};

}  // namespace engine
