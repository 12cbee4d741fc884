/*
 * Connects a scene component to the audio system, and clips to their paths in content files. The
 * voice is made at the first Play and reused; Play copies the component's fields into it each
 * time, so a field changed during playback has no effect until the next Play. The codec loads
 * clips through the shared cache, so components naming the same file share one clip.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip_field.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/voice.h"
#include "engine/core/asset_paths.h"
#include "engine/core/runtime.h"
#include "engine/serial/type_registry.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

Voice* AudioSource::EnsureVoice() {
  // With no audio system running the voice stays null, and the next call tries again.
  if (!voice_)
    if (AudioSystem* audio = Runtime::CurrentSystem<AudioSystem>()) voice_ = audio->device().CreateVoice();
  return voice_.get();
}

void AudioSource::Play() {
  Voice* voice = EnsureVoice();
  if (!voice) return;
  if (voice->clip() != clip) voice->SetClip(clip);
  voice->SetVolume(volume);
  voice->SetPitch(pitch);
  voice->SetLoop(loop);
  AudioSystem* audio = Runtime::CurrentSystem<AudioSystem>();
  voice->SetGroup(output.empty() || !audio ? nullptr : audio->device().mixer().Find(output));
  voice->Play();
}

void AudioSource::Stop() {
  if (voice_) voice_->Stop();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->IsPlaying(); }

void AudioSource::OnEnable() {
  // Runs at each enabling, so a source that is disabled and enabled again starts its clip from the
  // beginning.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void FieldCodec<std::shared_ptr<const AudioClip>>::Read(const Json& j, std::shared_ptr<const AudioClip>& v,
                                                        ReadContext&) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) detail::Expected("a clip path such as \"sounds/Crunch.wav\"", j);
  const std::string path = j.get<std::string>();
  const auto file = AssetPaths::Resolve(path);
  if (!file) throw ContentError("no clip '" + path + "'");
  auto clip = SharedClips().Load(file->string());
  if (!clip) throw ContentError(clip.error().message);
  v = std::move(*clip);
}

Json FieldCodec<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& v) {
  if (!v) return nullptr;
  const std::filesystem::path file(v->name());
  // A file outside a root gives a path starting with "..", and one that cannot be related to it
  // gives an empty path; both move on to the next root. With the root /game/content,
  // /game/content/sounds/Crunch.wav is written as sounds/Crunch.wav.
  for (const auto* root : {&AssetPaths::built(), &AssetPaths::content()}) {
    if (root->empty()) continue;
    const auto relative = file.lexically_relative(*root);
    if (!relative.empty() && relative.begin()->string() != "..") return relative.generic_string();
  }
  // Under neither root, the clip's name is written whole.
  return file.generic_string();
}

void RegisterAudioTypes() {
  TypeRegistry::Instance()
      .Add<AudioSource, Behaviour>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("output", &AudioSource::output)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
