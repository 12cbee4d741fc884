/*
 * Ties voices, clip buffers and mixer groups to one OpenAL context. CreateVoice gives each voice a
 * source and notes it in a list that does not own it, through which mixer changes and Close reach
 * the voice. BufferFor uploads a clip once and returns the same buffer id to later requests.
 * Without a context, voices get source 0 and clips buffer 0, so callers need no separate path for
 * silence.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/voice.h"
#include "engine/core/debug.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

AudioDevice::AudioDevice() {
  mixer_.SetOnChange([this] { ApplyGains(); });
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(ALCdevice* device, const ALCint* attributes) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  MakeCurrent();
  // Voices are not placed in space: every source sits on the listener, unattenuated.
  alDistanceModel(AL_NONE);
  return true;
}

void AudioDevice::MakeCurrent() const {
  if (context_ != nullptr && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

std::unique_ptr<Voice> AudioDevice::CreateVoice() {
  ALuint source = 0;
  if (IsOpen()) {
    MakeCurrent();
    // Clears any error left by an earlier call, so that the check below speaks for alGenSources
    // alone.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      source = 0;
      Debug::LogError("Audio: cannot create another voice; it stays silent");
    } else {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
  }
  // Voice's constructor is private to its friends, so make_unique cannot reach it.
  std::unique_ptr<Voice> voice(new Voice(*this, source, mixer_.master()));
  voices_.push_back(voice.get());
  voice->ApplyGain();
  return voice;
}

unsigned AudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  if (!IsOpen() || !clip) return 0;
  // Must come before the lookup: the map is keyed by address, and a new clip allocated apart from
  // its control block can land where a dead one lay, which would otherwise return the old clip's
  // sound.
  ReleaseUnusedBuffers();
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.id;
  MakeCurrent();
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const auto bytes = static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t));
  alBufferData(id, format, clip->samples().data(), bytes, clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    Debug::LogError("Audio: cannot load clip " + clip->name() + " into the device");
    return 0;
  }
  // The entry holds the clip weakly, so a loaded buffer does not keep its clip alive.
  buffers_.emplace(clip.get(), Buffer{clip, id});
  return id;
}

void AudioDevice::ReleaseUnusedBuffers() {
  MakeCurrent();
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      // Voices hold their clips, so an expired clip's buffer is attached to no source.
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioDevice::Forget(const Voice& voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), &voice), voices_.end());
}

void AudioDevice::ApplyGains() {
  for (Voice* voice : voices_) voice->ApplyGain();
}

void AudioDevice::Close() {
  // Voices let go first, while the context still exists, because OpenAL refuses to delete a buffer
  // that a source still uses. This runs before the early return since a device that never opened
  // can have voices too.
  MakeCurrent();
  for (Voice* voice : voices_) voice->Detach();
  voices_.clear();
  if (context_ == nullptr) return;
  for (const auto& entry : buffers_) alDeleteBuffers(1, &entry.second.id);
  buffers_.clear();
  // A context must not be current when it is destroyed, and the device can close only after its
  // contexts are gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
}

bool AudioDevice::AnyPlaying() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice* v) { return v->IsPlaying(); });
}

}  // namespace engine
