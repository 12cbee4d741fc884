#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_group.h"

#include <memory>
#include <optional>

namespace engine {

class AudioDevice;

/// One playing channel: a single OpenAL source holding one clip. Playing it again
/// restarts it, so one voice never overlaps itself. Made by AudioDevice::CreateVoice.
/// Without an open device every call is accepted and nothing is heard; on a device
/// that only keeps time the voice has no source and times its clip itself.
class Voice {
 public:
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  /// Sets the clip to play (null for none); a playing voice stops first.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

  /// Plays the clip from its start, restarting it when it is already playing. Does
  /// nothing without a clip.
  void Play();
  /// Stops playing; the next Play starts from the beginning.
  void Stop();
  /// True from Play until the clip has run out (never, while looping) or Stop.
  /// Always false when no device is open and none keeps time.
  bool IsPlaying() const;

  /// Sets the voice's own volume, clamped to [0, 1]; it multiplies with the group's.
  void SetVolume(float volume);
  float volume() const { return volume_; }
  /// Sets the playback speed factor (2 is an octave up and half as long); values
  /// below 0.01 become 0.01.
  void SetPitch(float pitch);
  float pitch() const { return pitch_; }
  /// Sets whether the clip repeats until Stop.
  void SetLoop(bool loop);
  bool loop() const { return loop_; }

  /// Routes the voice through `group`, a group of its device's mixer; null routes it
  /// to the master group.
  void SetGroup(MixerGroup* group);
  /// The group the voice is routed through; null once the device has closed.
  const MixerGroup* group() const { return group_; }
  /// The gain the source gets: the voice's volume times the group's effective volume.
  float gain() const;

 private:
  friend class AudioDevice;
  Voice(AudioDevice& device, unsigned source, MixerGroup& group);
  void ApplyGain();
  // Called when the device closes first: the voice falls silent but stays usable.
  void Detach();

  // Timing without a source, on a device that keeps time.
  std::optional<double> Clock() const;
  /// Seconds into the clip (at pitch 1) at device time `now`.
  double PositionAt(double now) const { return position_ + (now - since_) * pitch_; }
  bool PlayingAt(double now) const;
  /// Takes the position up to `now`, before pitch or looping change how it moves.
  void Settle(double now);

  AudioDevice* device_;
  unsigned source_;
  MixerGroup* group_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool timedPlaying_ = false;  // a timed voice between Play and Stop (or its clip's end)
  double position_ = 0.0;      // the timed voice's place in its clip at device time since_
  double since_ = 0.0;
};

}  // namespace engine
