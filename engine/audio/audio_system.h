#pragma once

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/audio_device.h"
#include "engine/core/system.h"

#include <memory>
#include <string>

namespace engine {

class LoopbackAudioDevice;
class PreferenceStore;

/// The runtime's sound output: the system's device in windowed play; in headless
/// runs OpenAL Soft's loopback device, which mixes exactly one frame of sound per
/// game frame and can record it (--audio-out). Volumes of the Master, Music and
/// Effects groups are kept in the preference store.
class AudioSystem final : public System {
 public:
  struct Settings {
    bool headless = true;
    std::string record;  // a WAV file to record to (headless only), or ""
    PreferenceStore* preferences = nullptr;
  };
  explicit AudioSystem(Settings settings);
  ~AudioSystem() override;
  static AudioSystem* Current();

  AudioDevice& device() { return *device_; }
  /// The loopback device of a headless run, else nullptr.
  LoopbackAudioDevice* loopback() { return loopback_; }

  /// Sets a group's volume (0..1) and keeps it in the preference store.
  void SetVolume(const std::string& group, float volume);
  float GetVolume(const std::string& group);

  void EndFrame(Runtime& runtime) override;

  /// Preference keys of the engine's own for the group volumes.
  static std::string VolumeKey(const std::string& group) { return "vantor.volume." + group; }

 private:
  std::unique_ptr<AudioDevice> device_;
  LoopbackAudioDevice* loopback_ = nullptr;
  PreferenceStore* preferences_;
  static constexpr double kUnheardMixSeconds = 0.1;
  double unmixed_ = 0;  // game time not yet mixed in an unrecorded headless run
  AudioSystem* previous_;
};

/// The process's clips by path, shared by every source that plays them.
AudioClipCache& SharedClips();

}  // namespace engine
