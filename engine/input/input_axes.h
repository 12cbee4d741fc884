#pragma once

#include "engine/input/axis_settings.h"
#include "engine/input/input_state.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// Named axes and buttons over the input state, from the blocks of the axis
/// settings file. Blocks that share a name act together: the axis reads the
/// block of greatest magnitude, the button is held while any block's is.
class InputAxes {
 public:
  /// Replaces every axis by the blocks of `settings`; smoothing restarts at 0.
  void Load(const AxisSettings& settings);
  /// Advances smoothing by `dt` seconds from the state of this frame.
  void Update(const InputState& state, float dt);

  bool Has(const std::string& name) const { return byName_.count(name) > 0; }
  /// Whether the last update found nothing that moves an axis and left every value and raw
  /// value at 0.
  bool atRest() const { return atRest_; }
  /// The smoothed value (keys move by sensitivity and gravity per second).
  float GetAxis(const std::string& name) const;
  /// The value without smoothing: -1, 0 or 1 for keys; the dead-zoned value of pads.
  float GetAxisRaw(const std::string& name) const;
  /// Whether any button of the name is held.
  bool GetButton(const InputState& state, const std::string& name) const;
  /// The frame the name's buttons went from none held to some held.
  bool GetButtonDown(const InputState& state, const std::string& name) const;
  /// The frame the name's last held button came up.
  bool GetButtonUp(const InputState& state, const std::string& name) const;

 private:
  struct Entry {
    InputAxis axis;
    float value = 0;
    float raw = 0;
  };

  /// The entries of `name`, or nullptr with one error line per name and run.
  const std::vector<size_t>* Find(const std::string& name, const char* what) const;
  // What the state of this frame leaves out: no key or button held, no pad connected.
  struct Idle {
    bool noKey = false;
    bool noPad = false;
  };
  static float ReadRaw(const InputAxis& axis, const InputState& state, Idle idle);

  std::vector<Entry> entries_;
  // Every value and raw value 0 after an update without input: the next such update changes
  // nothing. A negative gravity would push a resting key axis away from 0, so it never rests.
  bool atRest_ = false;
  bool negativeGravity_ = false;
  std::unordered_map<std::string, std::vector<size_t>> byName_;
  mutable std::unordered_set<std::string> reported_;
};

}  // namespace engine
