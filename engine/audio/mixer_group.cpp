#include "engine/audio/mixer_group.h"

#include "engine/audio/mixer.h"

#include <utility>

namespace engine {

MixerGroup::MixerGroup(Mixer& mixer, std::string name, const MixerGroup* parent)
    : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

void MixerGroup::SetVolume(float volume) {
  // Written as a negated test so that NaN lands on silence.
  if (!(volume > 0.0f)) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  if (volume == volume_) return;
  volume_ = volume;
  mixer_.NotifyChanged();
}

float MixerGroup::effectiveVolume() const {
  float product = volume_;
  for (const MixerGroup* g = parent_; g != nullptr; g = g->parent_) product *= g->volume_;
  return product;
}

}  // namespace engine
