/*
 * Looks clips up under a normalized path and decodes only on a miss, storing the clip once
 * decoding has succeeded.
 */
#include "engine/audio/audio_clip_cache.h"

#include <filesystem>
#include <system_error>

namespace engine {

Outcome<std::shared_ptr<const AudioClip>> AudioClipCache::Load(const std::string& path) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
  // Falls back to tidying the path as text when the file system cannot resolve it.
  if (ec) key = std::filesystem::absolute(path, ec).lexically_normal();
  auto it = clips_.find(key.string());
  if (it != clips_.end()) return it->second;
  auto clip = AudioClip::Load(path);
  if (!clip) return clip.error();
  clips_.emplace(key.string(), *clip);
  return std::shared_ptr<const AudioClip>(*clip);
}

}  // namespace engine
