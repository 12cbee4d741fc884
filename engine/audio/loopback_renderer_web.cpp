#include "engine/audio/loopback_audio_device.h"

namespace engine {

// The browser's OpenAL plays through Web Audio only; it has no renderer to mix on demand.
bool LoopbackAudioDevice::OpenRenderer() { return false; }

}  // namespace engine
