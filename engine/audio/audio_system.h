#pragma once

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/audio_device.h"
#include "engine/core/system.h"

#include <memory>
#include <string>

namespace engine {

class ClockAudioDevice;
class LoopbackAudioDevice;
class PreferenceStore;

/// The runtime's sound output: the system's device in windowed play. A headless
/// run that records (--audio-out) mixes exactly one frame of sound per game frame
/// through OpenAL Soft's loopback device; one that nobody hears mixes nothing and
/// only keeps its voices' time (ClockAudioDevice), unless asked to mix anyway.
/// Volumes of the Master, Music and Effects groups are kept in the engine's settings
/// (a store apart from the game's preferences).
class AudioSystem final : public System {
 public:
  struct Settings {
    bool headless = true;
    std::string record;  // a WAV file to record to (headless only), or ""
    /// The engine's settings store the volumes live in (nullptr: not kept).
    PreferenceStore* preferences = nullptr;
    /// Headless without recording: mix through the loopback device all the same
    /// (for code that reads what it mixes, such as tests of what is heard).
    bool mixUnheard = false;
  };
  explicit AudioSystem(Settings settings);
  ~AudioSystem() override;

  AudioDevice& device() { return *device_; }
  /// The loopback device of a headless run that mixes, else nullptr.
  LoopbackAudioDevice* loopback() { return loopback_; }

  /// Sets a group's volume (0..1) and keeps it in the engine's settings.
  void SetVolume(const std::string& group, float volume);
  float GetVolume(const std::string& group);

  void EndFrame(Runtime& runtime) override;

  /// Preference keys of the engine's own for the group volumes.
  static std::string VolumeKey(const std::string& group) { return "vantor.volume." + group; }

 private:
  std::unique_ptr<AudioDevice> device_;
  LoopbackAudioDevice* loopback_ = nullptr;
  ClockAudioDevice* clock_ = nullptr;
  PreferenceStore* preferences_;
  static constexpr double kUnheardMixSeconds = 0.1;
  double unmixed_ = 0;  // game time not yet mixed in an unrecorded headless run
};

/// The process's clips by path, shared by every source that plays them.
AudioClipCache& SharedClips();

}  // namespace engine
