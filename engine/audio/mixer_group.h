#pragma once

#include <string>

namespace engine {

class Mixer;

/// A bus that voices are routed through. Its volume multiplies with its parent's, so
/// the master group scales everything and its children scale their own voices.
class MixerGroup {
 public:
  MixerGroup(const MixerGroup&) = delete;
  MixerGroup& operator=(const MixerGroup&) = delete;

  const std::string& name() const { return name_; }
  /// The group this one feeds, or null for the master group.
  const MixerGroup* parent() const { return parent_; }
  /// This group's own volume in [0, 1].
  float volume() const { return volume_; }
  /// Sets this group's own volume, clamped to [0, 1]; voices routed through this
  /// group or any group under it follow at once.
  void SetVolume(float volume);
  /// The product of this group's volume and those of all groups above it.
  float effectiveVolume() const;

 private:
  friend class Mixer;
  MixerGroup(Mixer& mixer, std::string name, const MixerGroup* parent);

  Mixer& mixer_;
  std::string name_;
  const MixerGroup* parent_;
  float volume_ = 1.0f;
};

}  // namespace engine
