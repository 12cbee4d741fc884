#pragma once

#include "engine/core/math.h"

#include <cmath>
#include <type_traits>

namespace engine {

class InputAction;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Cancelled };
enum class InputActionType { Value, Button, PassThrough };

/// What a listener of an action is told: the phase it entered and the value.
class CallbackContext {
 public:
  CallbackContext(InputAction& action, InputActionPhase phase, Vector2 value, bool isVector, double time)
      : action_(&action), phase_(phase), value_(value), isVector_(isVector), time_(time) {}

  InputAction& action() const { return *action_; }
  InputActionPhase phase() const { return phase_; }
  bool started() const { return phase_ == InputActionPhase::Started; }
  bool performed() const { return phase_ == InputActionPhase::Performed; }
  bool cancelled() const { return phase_ == InputActionPhase::Cancelled; }
  /// Game time of the frame that caused the notification.
  double time() const { return time_; }

  /// float: the value of a button or axis, or the length of a 2D value.
  /// Vector2: the 2D value, or (v, 0) of a one-number control.
  template <class T>
  T ReadValue() const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2>, "ReadValue<float> or ReadValue<Vector2>");
    if constexpr (std::is_same_v<T, float>) return isVector_ ? std::hypot(value_.x, value_.y) : value_.x;
    else return value_;
  }

 private:
  InputAction* action_;
  InputActionPhase phase_;
  Vector2 value_;
  bool isVector_;
  double time_;
};

}  // namespace engine
