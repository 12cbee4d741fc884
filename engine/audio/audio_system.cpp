#include "engine/audio/audio_system.h"

#include "engine/audio/clock_audio_device.h"
#include "engine/audio/desktop_audio_device.h"
#include "engine/audio/loopback_audio_device.h"
#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/platform/preference_store.h"

namespace engine {
AudioClipCache& SharedClips() {
  static AudioClipCache cache;
  return cache;
}

AudioSystem::AudioSystem(Settings settings) : preferences_(settings.preferences) {
  if (settings.headless && settings.record.empty() && !settings.mixUnheard) {
    // Nobody hears an unrecorded headless run: keeping the voices' time is all it needs.
    auto clock = std::make_unique<ClockAudioDevice>();
    clock_ = clock.get();
    device_ = std::move(clock);
  } else if (settings.headless) {
    LoopbackAudioDevice::Format format;
    // Mixed but unheard: a low rate keeps every clip's timing at a fraction of the
    // cost of full-rate stereo.
    if (settings.record.empty()) format = {8000, 1};
    auto loopback = std::make_unique<LoopbackAudioDevice>(format);
    loopback_ = loopback.get();
    if (!settings.record.empty()) {
      if (Status started = loopback->StartRecording(settings.record); !started)
        Debug::LogError("Audio: " + started.error().message);
    }
    device_ = std::move(loopback);
  } else {
    device_ = std::make_unique<DesktopAudioDevice>();
  }
  if (preferences_)
    for (const char* group : {"Master", "Music", "Effects"})
      if (preferences_->HasKey(VolumeKey(group)))
        if (MixerGroup* g = device_->mixer().Find(group)) g->SetVolume(preferences_->GetFloat(VolumeKey(group), 1));
}

AudioSystem::~AudioSystem() {
  if (loopback_) loopback_->StopRecording();
}

void AudioSystem::SetVolume(const std::string& group, float volume) {
  MixerGroup* g = device_->mixer().Find(group);
  if (!g) {
    Debug::LogWarning("Audio: no mixer group '" + group + "'");
    return;
  }
  g->SetVolume(volume);
  if (preferences_) preferences_->SetFloat(VolumeKey(group), g->volume());
}

float AudioSystem::GetVolume(const std::string& group) {
  MixerGroup* g = device_->mixer().Find(group);
  return g ? g->volume() : 0;
}

void AudioSystem::EndFrame(Runtime& runtime) {
  if (clock_) clock_->Advance(runtime.time().deltaTime);
  if (!loopback_) return;
  if (loopback_->IsRecording()) {
    loopback_->Render(runtime.time().deltaTime);
    return;
  }
  // Unheard: silence is not mixed at all, and sound is mixed a few frames at a
  // time, which keeps every clip's timing at a fraction of the cost.
  if (!loopback_->AnyPlaying()) {
    unmixed_ = 0;
    return;
  }
  unmixed_ += runtime.time().deltaTime;
  if (unmixed_ < kUnheardMixSeconds) return;
  loopback_->Render(unmixed_);
  unmixed_ = 0;
}

}  // namespace engine
