#pragma once

#include "engine/input/action_event.h"
#include "engine/input/callback_context.h"
#include "engine/input/control_path.h"
#include "engine/input/input_binding.h"
#include "engine/input/named_call.h"

#include <string>
#include <vector>

namespace engine {

class InputActionMap;
class InputState;

/// A named action over its bindings. While enabled it is evaluated once per
/// frame after input is read and tells its listeners when it starts, performs
/// and is cancelled:
/// - Value: started and performed when a control leaves rest, performed on each
///   change, cancelled back at rest.
/// - Button: started and performed when pressed (value 0.5 or more), cancelled on release.
/// - PassThrough: performed on every change of value, nothing else.
/// Interactions change the pattern: Press(behavior=0 press, 1 release, 2 both),
/// Hold(duration=0.4), Tap(duration=0.2).
class InputAction {
 public:
  explicit InputAction(std::string name, InputActionType type = InputActionType::Value, std::string id = {},
                       std::string expectedControlType = {}, std::string processors = {},
                       std::string interactions = {});
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  const std::string& processors() const { return processorsText_; }
  const std::string& interactions() const { return interactionsText_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  /// The map that holds the action; nullptr for an action made alone.
  InputActionMap* actionMap() const { return map_; }

  /// Adds a binding (a composite's parts follow the composite). Throws
  /// InputActionError on a malformed processor or interaction list or a part
  /// without its composite.
  void AddBinding(InputBinding binding);

  /// Starts evaluation; from the next frame listeners hear of changes.
  void Enable();
  /// Stops evaluation; an action in progress is cancelled first.
  void Disable();
  bool enabled() const { return phase_ != InputActionPhase::Disabled; }
  InputActionPhase phase() const { return phase_; }
  /// The value of the last evaluation (see CallbackContext::ReadValue).
  template <class T>
  T ReadValue() const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2>, "ReadValue<float> or ReadValue<Vector2>");
    if constexpr (std::is_same_v<T, float>) return isVector_ ? std::hypot(value_.x, value_.y) : value_.x;
    else return value_;
  }

  ActionEvent started;
  ActionEvent performed;
  ActionEvent cancelled;

  /// Evaluates every enabled action against `state`, in the order they were enabled.
  static void UpdateAll(const InputState& state, double time);

 private:
  friend class InputActionMap;
  struct Bound {
    ControlPath control;
    std::vector<NamedCall> processors;
    enum class Composite { None, Vector2D, Axis1D } composite = Composite::None;
    int mode = 1;               // 2D composites: 0 analog, 1 digital normalised, 2 digital
    std::vector<size_t> parts;  // indices of a composite's part bindings
    std::string side;           // a part's side, lower case ("up", "negative", ...)
  };
  enum class Interaction { None, Press, Hold, Tap };

  void Update(const InputState& state, double time);
  /// The strongest binding's value; `isVector` tells whether it is 2D.
  Vector2 Evaluate(const InputState& state, bool& isVector) const;
  bool PassesMask(const InputBinding& binding) const;
  void Notify(const ActionEvent& event, InputActionPhase phase, double time);
  void UpdateInteraction(float magnitude, double time);

  std::string name_, id_, expectedControlType_, processorsText_, interactionsText_;
  InputActionType type_;
  std::vector<NamedCall> processorList_;
  std::vector<InputBinding> bindings_;
  std::vector<Bound> bound_;
  Interaction interaction_ = Interaction::None;
  NamedCall interactionCall_;
  InputActionMap* map_ = nullptr;

  InputActionPhase phase_ = InputActionPhase::Disabled;
  Vector2 value_{0, 0};
  bool isVector_ = false;
  bool pressed_ = false;
  double pressTime_ = 0;
  bool holdDone_ = false;
};

}  // namespace engine
