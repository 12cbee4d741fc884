#pragma once

#include "engine/audio/audio_clip.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// Clips by file path: each file is decoded once and the clip is shared by every
/// request for it (equivalent spellings of one path share one clip).
class AudioClipCache {
 public:
  /// The clip of the WAV file at `path`, decoded on the first request; an error
  /// when the file cannot be read or decoded. Failures are not remembered, so a
  /// repaired file loads on a later request.
  Outcome<std::shared_ptr<const AudioClip>> Load(const std::string& path);
  /// Forgets every clip; clips still held by voices stay valid.
  void Clear() { clips_.clear(); }
  /// Clips held.
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
