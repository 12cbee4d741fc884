#pragma once

#include "engine/audio/mixer_group.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The tree of mixer groups of one audio device: "Master" at the root with "Music"
/// and "Effects" under it, plus any groups added later.
class Mixer {
 public:
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  MixerGroup& master() { return *groups_[0]; }
  MixerGroup& music() { return *groups_[1]; }
  MixerGroup& effects() { return *groups_[2]; }

  /// The group with that exact name, or null.
  MixerGroup* Find(std::string_view name);
  /// Adds a group feeding `parent` (a group of this mixer); null when the name is
  /// empty or already taken. Groups live as long as the mixer.
  MixerGroup* AddGroup(std::string name, MixerGroup& parent);

  /// Sets the one function called after any group's volume changes (the device
  /// uses it to re-apply voice gains).
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  friend class MixerGroup;
  void NotifyChanged();

  std::vector<std::unique_ptr<MixerGroup>> groups_;
  std::function<void()> onChange_;
};

}  // namespace engine
