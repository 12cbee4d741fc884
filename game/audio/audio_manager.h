#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>
#include <string>
#include <vector>

/// One named sound of the audio manager's table.
class Sound {
 public:
  std::string name;
  std::shared_ptr<const engine::AudioClip> clip;
  float volume = 0.75f;
  float volumeVariance = 0.1f;
  float pitch = 1.0f;
  float pitchVariance = 0.1f;
  bool loop = false;
  /// Kept for authoring; every source plays through the manager's group.
  std::string mixerGroup;
  /// The source made for this entry when the manager wakes.
  engine::Ref<engine::AudioSource> source;
};

/// Plays the game's sound effects by name. The first manager survives scene
/// loads; a later one sets up its own table and then removes its object.
class AudioManager : public engine::Behaviour {
 public:
  /// The surviving manager; none until the first manager wakes.
  static engine::Ref<AudioManager> instance;

  /// The mixer group every sound plays through.
  std::string mixerGroup;
  std::vector<Sound> sounds;

  void Awake() override;
  /// Plays the first entry named `sound` with its volume and pitch varied.
  void Play(const std::string& sound);

  static void Register();
};
