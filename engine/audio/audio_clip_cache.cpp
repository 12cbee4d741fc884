#include "engine/audio/audio_clip_cache.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::shared_ptr<const AudioClip> AudioClipCache::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
  if (ec) key = std::filesystem::absolute(path, ec).lexically_normal();
  auto it = clips_.find(key.string());
  if (it != clips_.end()) return it->second;
  std::shared_ptr<const AudioClip> clip = AudioClip::Load(path, error);
  if (clip) clips_.emplace(key.string(), clip);
  return clip;
}

}  // namespace engine
