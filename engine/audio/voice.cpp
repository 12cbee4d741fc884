/*
 * Plays a clip through one OpenAL source or, when source_ is 0, works out from the device's clock
 * where the clip would be. The public calls that touch the source make the device current first.
 * In timed mode position_ is the place in the clip at time since_, and later places follow from
 * the elapsed time and pitch. Detach drops the device, source and group, but the clip and settings
 * stay.
 */
#include "engine/audio/voice.h"

#include "engine/audio/audio_device.h"

#include <AL/al.h>

#include <cmath>
#include <utility>

namespace engine {

Voice::Voice(AudioDevice& device, unsigned source, MixerGroup& group)
    : device_(&device), source_(source), group_(&group) {}

Voice::~Voice() {
  if (device_ == nullptr) return;
  if (source_ != 0) {
    device_->MakeCurrent();
    alSourceStop(source_);
    alDeleteSources(1, &source_);
  }
  device_->Forget(*this);
}

void Voice::SetClip(std::shared_ptr<const AudioClip> clip) {
  timedPlaying_ = false;
  if (source_ != 0) {
    device_->MakeCurrent();
    // OpenAL refuses a buffer change on a playing source, so the stop comes first; buffer 0 then
    // releases the old clip before clip_ lets go of it.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
  }
  clip_ = std::move(clip);
  if (source_ != 0 && clip_) {
    const ALuint buffer = device_->BufferFor(clip_);
    device_->MakeCurrent();
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
  }
}

void Voice::Play() {
  if (!clip_) return;
  if (const auto now = Clock()) {
    timedPlaying_ = true;
    position_ = 0.0;
    since_ = *now;
  }
  if (source_ == 0) return;
  device_->MakeCurrent();
  // OpenAL restarts a playing source from its beginning.
  alSourcePlay(source_);
}

void Voice::Stop() {
  timedPlaying_ = false;
  if (source_ == 0) return;
  device_->MakeCurrent();
  alSourceStop(source_);
}

bool Voice::IsPlaying() const {
  if (source_ == 0) {
    const auto now = Clock();
    return now && PlayingAt(*now);
  }
  device_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Empty for a voice with a source, so the timing fields are used only when OpenAL cannot answer
// for itself.
std::optional<double> Voice::Clock() const {
  if (device_ == nullptr || source_ != 0) return std::nullopt;
  return device_->clock();
}

bool Voice::PlayingAt(double now) const {
  if (!timedPlaying_ || !clip_) return false;
  const double length = clip_->length();
  // An empty clip never counts as playing, even when looping, which also keeps SetLoop from
  // dividing by a zero length.
  return length > 0.0 && (loop_ || PositionAt(now) < length);
}

// The order matters: both calculations need the old since_. With position 1 set at time 10 and
// pitch 2, settling at 11.5 gives position 4 and moves since_ to 11.5.
void Voice::Settle(double now) {
  if (!timedPlaying_) return;
  timedPlaying_ = PlayingAt(now);
  position_ = PositionAt(now);
  since_ = now;
}

void Voice::SetVolume(float volume) {
  // Written as negated tests so that NaN lands on the safe end.
  if (!(volume > 0.0f)) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  volume_ = volume;
  ApplyGain();
}

void Voice::SetPitch(float pitch) {
  if (!(pitch >= 0.01f)) pitch = 0.01f;
  // Time already elapsed must be counted at the old pitch, so this precedes the assignment.
  if (const auto now = Clock()) Settle(*now);
  pitch_ = pitch;
  if (source_ == 0) return;
  device_->MakeCurrent();
  alSourcef(source_, AL_PITCH, pitch_);
}

void Voice::SetLoop(bool loop) {
  // A looping position keeps growing past the clip's end. For a 2-second clip at position 5, the
  // remainder is 1, leaving one second at pitch 1; unreduced, 5 would count as finished at once.
  if (const auto now = Clock()) {
    Settle(*now);
    // Like a mixing device, a voice that stops looping finishes the pass it is in.
    if (loop_ && !loop && timedPlaying_) position_ = std::fmod(position_, clip_->length());
  }
  loop_ = loop;
  if (source_ == 0) return;
  device_->MakeCurrent();
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void Voice::SetGroup(MixerGroup* group) {
  if (device_ == nullptr) return;
  group_ = group != nullptr ? group : &device_->mixer().master();
  ApplyGain();
}

float Voice::gain() const { return group_ != nullptr ? volume_ * group_->effectiveVolume() : 0.0f; }

void Voice::ApplyGain() {
  if (source_ == 0) return;
  device_->MakeCurrent();
  alSourcef(source_, AL_GAIN, gain());
}

// With device_ null, the destructor returns early and does not delete the source twice or call
// Forget on a closed device.
void Voice::Detach() {
  timedPlaying_ = false;
  if (source_ != 0) {
    alSourceStop(source_);
    alDeleteSources(1, &source_);
  }
  source_ = 0;
  device_ = nullptr;
  group_ = nullptr;
}

}  // namespace engine
