#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

#include <AL/alc.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Voice;

/// Where voices are heard: an OpenAL Soft device and context, the mixer groups, and
/// the buffers of the clips its voices play. Back ends: DesktopAudioDevice (the
/// system's output), LoopbackAudioDevice (rendered on demand, headless) and
/// ClockAudioDevice (no sound, only the voices' timing; headless and unheard).
/// A device that could not open stays usable: its voices play silently.
class AudioDevice {
 public:
  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when an output is open; false when sound is off.
  bool IsOpen() const { return context_ != nullptr; }
  /// A new voice: no clip, volume 1, pitch 1, not looping, routed to the master
  /// group. A voice that outlives its device falls silent and stays safe to call.
  std::unique_ptr<Voice> CreateVoice();
  Mixer& mixer() { return mixer_; }
  /// True while any voice of this device is playing.
  bool AnyPlaying() const;

 protected:
  AudioDevice();
  /// Makes a context on `device` with `attributes` (zero-terminated, or null) and
  /// owns both from then on. On failure closes `device` and returns false.
  bool Open(ALCdevice* device, const ALCint* attributes);
  /// The open OpenAL device, or null.
  ALCdevice* handle() const { return device_; }
  /// For a device that mixes nothing: its time in seconds of sound, by which its
  /// voices end on their own. Nothing for devices whose mixer ends them.
  virtual std::optional<double> clock() const { return std::nullopt; }

 private:
  friend class Voice;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned id;
  };

  // OpenAL keeps one current context per process; every call on our objects first
  // makes ours current so that several devices can coexist (tests, tools).
  void MakeCurrent() const;
  // The OpenAL buffer holding `clip`, made on first use; 0 when it cannot be made.
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  // Frees the buffers of clips that nobody holds any more.
  void ReleaseUnusedBuffers();
  void Forget(const Voice& voice);
  void ApplyGains();
  void Close();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  Mixer mixer_;
  std::vector<Voice*> voices_;
  std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
