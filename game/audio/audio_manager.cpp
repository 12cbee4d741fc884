/*
 * Keeps a table of named sounds and gives each entry its own audio source on the manager's object,
 * so playing one entry does not alter another's volume or pitch. Awake builds the sources, Play
 * finds an entry by name and varies it before starting it, and PlaySound goes to whichever manager
 * the object lookup finds rather than to the static instance.
 */
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_clip_field.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/serial/record.h"
#include "engine/serial/type_registry.h"
#include "game/audio/sound_cue.h"

template <>
struct engine::Record<Sound> {
  static void Describe(RecordBuilder<Sound>& r) {
    r.Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Field("volumeVariance", &Sound::volumeVariance)
        .Field("pitch", &Sound::pitch)
        .Field("pitchVariance", &Sound::pitchVariance)
        .Field("loop", &Sound::loop)
        .Field("mixerGroup", &Sound::mixerGroup)
        .Hidden("source", &Sound::source);
  }
};

engine::Ref<AudioManager> AudioManager::instance;

void AudioManager::Awake() {
  if (instance) {
    engine::Destroy(&gameObject());
  } else {
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
  }
  for (Sound& s : sounds) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = s.clip;
    source.loop = s.loop;
    source.output = mixerGroup;
    s.source = &source;
  }
}

void AudioManager::Play(const std::string& sound) {
  for (Sound& s : sounds) {
    if (s.name != sound) continue;
    // An entry whose source is unset, as before Awake, ends the search silently; a later entry
    // with the same name is not tried.
    if (!s.source) return;
    // With volume 0.75 and variance 0.1 the factor lies between 0.95 and 1.05, giving about 0.71
    // to 0.79.
    s.source->volume = s.volume * (1 + engine::Random::Range(-s.volumeVariance / 2, s.volumeVariance / 2));
    s.source->pitch = s.pitch * (1 + engine::Random::Range(-s.pitchVariance / 2, s.pitchVariance / 2));
    s.source->Play();
    return;
  }
  engine::Debug::LogWarning("Sound: " + sound + " not found!");
}

void AudioManager::Register() {
  engine::TypeRegistry::Instance()
      .Add<AudioManager, engine::Behaviour>("AudioManager")
      .Static("instance", &AudioManager::instance)
      .Field("mixerGroup", &AudioManager::mixerGroup)
      .Field("sounds", &AudioManager::sounds)
      .Method("Play", &AudioManager::Play);
}

namespace game {

void PlaySound(const std::string& name) {
  if (AudioManager* manager = engine::FindObjectOfType<AudioManager>()) manager->Play(name);
}

}  // namespace game
