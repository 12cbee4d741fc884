/*
 * Builds the fixed three-group tree and grows it by name. Groups are only ever appended, so the
 * indices 0, 1 and 2 used by the accessors stay right, and a volume change in a group comes back
 * through NotifyChanged to the one registered callback.
 */
#include "engine/audio/mixer.h"

namespace engine {

Mixer::Mixer() {
  // MixerGroup's constructor is private to this class, so make_unique cannot reach it.
  groups_.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, "Master", nullptr)));
  groups_.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, "Music", groups_[0].get())));
  groups_.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, "Effects", groups_[0].get())));
}

MixerGroup* Mixer::Find(std::string_view name) {
  for (const auto& group : groups_)
    if (group->name() == name) return group.get();
  return nullptr;
}

MixerGroup* Mixer::AddGroup(std::string name, MixerGroup& parent) {
  // The parent must belong to this mixer, since its volume changes notify only its own mixer.
  if (name.empty() || Find(name) != nullptr || &parent.mixer_ != this) return nullptr;
  groups_.push_back(std::unique_ptr<MixerGroup>(new MixerGroup(*this, std::move(name), &parent)));
  return groups_.back().get();
}

void Mixer::NotifyChanged() {
  if (onChange_) onChange_();
}

}  // namespace engine
