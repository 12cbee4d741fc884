#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <memory>
#include <string>

namespace engine {

class Voice;

/// Plays one clip through one voice of the running audio system: playing it
/// again restarts it. Without an audio system it plays nothing.
class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  /// The mixer group it plays through by name ("Master", "Music", "Effects");
  /// empty for the master group.
  std::string output;

  /// Plays the clip from its start with the current settings, restarting it
  /// when it is playing.
  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Voice* EnsureVoice();
  std::unique_ptr<Voice> voice_;
};

/// Registers AudioSource with the type registry.
void RegisterAudioTypes();

}  // namespace engine
