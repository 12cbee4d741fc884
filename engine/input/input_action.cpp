/*
 * Turns bound controls into action values and the started, performed and cancelled events that
 * listeners receive. AddBinding parses each binding once into a form that is cheap to read, and
 * Enable puts the action on a shared list. UpdateAll walks that list; for each action, Evaluate
 * picks the strongest binding's value, and Update compares it with the last value and phase to
 * decide which events Notify sends. An action with an interaction takes its events from
 * UpdateInteraction instead of from its type.
 */
#include "engine/input/input_action.h"

#include "engine/core/debug.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_error.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// Used for button actions and for the digital composite modes, and as the default when an
// interaction gives no pressPoint.
constexpr float kPressPoint = 0.5f;

// Holds plain pointers without owning them, in the order the actions were enabled. Disable and the
// destructor must both take an action off, or UpdateAll would call a dead object.
std::vector<InputAction*>& Enabled() {
  static std::vector<InputAction*> actions;
  return actions;
}

float Magnitude(Vector2 v, bool isVector) { return isVector ? std::hypot(v.x, v.y) : std::fabs(v.x); }

// Stretches the range lo..hi to 0..1 so the value grows from 0 at the edge instead of jumping.
// With 0.125 and 0.925, a magnitude of 0.525 becomes 0.4 / 0.8 = 0.5. Multiplying by scaled / m
// keeps the direction or sign, and the 1e-6 floor keeps the divisor above zero when hi is not
// above lo.
Vector2 DeadZone(Vector2 v, bool isVector, float lo, float hi) {
  const float m = Magnitude(v, isVector);
  if (m < lo) return {0, 0};
  const float scaled = std::min(1.0f, (m - lo) / std::max(hi - lo, 1e-6f));
  return v * (scaled / m);
}

// Names are spelled as InputState::Normalise returns them. A new processor needs an entry here and
// a branch in ApplyProcessors.
const char* const kProcessors[] = {"invert",       "invertvector2", "normalizevector2", "scale",
                                   "scalevector2", "clamp",         "axisdeadzone",     "stickdeadzone"};

// Rejects unknown names when the binding or action is set up, since ApplyProcessors would pass
// over them silently. `where` names the action or binding in the error.
std::vector<NamedCall> ParseProcessors(const std::string& text, const std::string& where) {
  auto parsed = ParseNamedCalls(text);
  if (!parsed) throw InputActionError(where + ": processors: " + parsed.error().message);
  std::vector<NamedCall> calls = std::move(*parsed);
  for (NamedCall& c : calls) {
    c.name = InputState::Normalise(c.name);
    if (std::find(std::begin(kProcessors), std::end(kProcessors), c.name) == std::end(kProcessors))
      throw InputActionError(where + ": unknown processor \"" + c.name + "\"");
  }
  return calls;
}

// Calls run in the order written, and the order matters: 0.7 through scale(factor=2) then
// clamp(min=0,max=1) gives 1, but clamped first it ends as 1.4. The plain invert, scale and clamp
// touch x only. Clamp raises its upper bound to at least the lower one, because std::clamp
// requires that order.
Vector2 ApplyProcessors(const std::vector<NamedCall>& calls, Vector2 v, bool isVector) {
  for (const NamedCall& c : calls) {
    if (c.name == "invert") v.x = -v.x;
    else if (c.name == "invertvector2")
      v = {c.Param("invertX", 1) != 0 ? -v.x : v.x, c.Param("invertY", 1) != 0 ? -v.y : v.y};
    else if (c.name == "normalizevector2") v = glm::length(v) > 0 ? glm::normalize(v) : v;
    else if (c.name == "scale") v.x *= c.Param("factor", 1);
    else if (c.name == "scalevector2") v = {v.x * c.Param("x", 1), v.y * c.Param("y", 1)};
    else if (c.name == "clamp")
      v.x = std::clamp(v.x, c.Param("min", 0), std::max(c.Param("min", 0), c.Param("max", 0)));
    else if (c.name == "axisdeadzone") v = DeadZone(v, false, c.Param("min", 0.125f), c.Param("max", 0.925f));
    else if (c.name == "stickdeadzone") v = DeadZone(v, isVector, c.Param("min", 0.125f), c.Param("max", 0.925f));
  }
  return v;
}

// Empty pieces are dropped, so ";A;;B" gives two groups.
std::vector<std::string> Groups(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string g; std::getline(in, g, ';');)
    if (!g.empty()) out.push_back(InputState::Normalise(g));
  return out;
}

}  // namespace

InputAction::InputAction(std::string name, InputActionType type, std::string id, std::string expectedControlType,
                         std::string processors, std::string interactions)
    : name_(std::move(name)),
      id_(std::move(id)),
      expectedControlType_(std::move(expectedControlType)),
      processorsText_(std::move(processors)),
      interactionsText_(std::move(interactions)),
      type_(type) {
  // Malformed text throws here, so an action that exists has processors and an interaction that
  // parsed.
  const std::string where = "action \"" + name_ + "\"";
  processorList_ = ParseProcessors(processorsText_, where);
  auto parsed = ParseNamedCalls(interactionsText_);
  if (!parsed) throw InputActionError(where + ": interactions: " + parsed.error().message);
  const std::vector<NamedCall>& calls = *parsed;
  if (calls.size() > 1) throw InputActionError(where + ": one interaction at most is supported");
  if (!calls.empty()) {
    const std::string kind = InputState::Normalise(calls[0].name);
    if (kind == "press") interaction_ = Interaction::Press;
    else if (kind == "hold") interaction_ = Interaction::Hold;
    else if (kind == "tap") interaction_ = Interaction::Tap;
    else throw InputActionError(where + ": unknown interaction \"" + calls[0].name + "\"");
    // The whole call is kept because UpdateInteraction looks up its parameters, such as duration,
    // on every update.
    interactionCall_ = calls[0];
  }
}

// Leaves the list without sending a cancelled event, unlike Disable. This removal is what
// UpdateAll's membership test relies on when a listener destroys an action.
InputAction::~InputAction() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Each binding adds one entry to bindings_ and one to bound_, so the same index means the same
// binding in both. Evaluate depends on that pairing.
void InputAction::AddBinding(InputBinding binding) {
  const std::string where = "action \"" + name_ + "\", binding " + std::to_string(bindings_.size());
  Bound b;
  b.processors = ParseProcessors(binding.processors, where);
  // A temporary action reuses the constructor's parsing and checks. If several bindings name an
  // interaction, the last one added holds for the whole action.
  if (!binding.interactions.empty() && interactionsText_.empty()) {
    // A binding's interaction acts for the action when the action names none.
    InputAction probe(name_, type_, {}, {}, {}, binding.interactions);
    interaction_ = probe.interaction_;
    interactionCall_ = probe.interactionCall_;
  }
  if (binding.isComposite) {
    // A composite's path is written like a call: "2DVector(mode=2)" selects a vector composite
    // with mode 2, and without the parameter the mode is 1.
    auto parsed = ParseNamedCalls(binding.path);
    if (!parsed || parsed->size() != 1)
      throw InputActionError(where + ": composite \"" + binding.path + "\" is not a composite name");
    const NamedCall& composite = parsed->front();
    const std::string kind = InputState::Normalise(composite.name);
    if (kind == "2dvector" || kind == "dpad") b.composite = Bound::Composite::Vector2D;
    else if (kind == "1daxis" || kind == "axis") b.composite = Bound::Composite::Axis1D;
    else throw InputActionError(where + ": unknown composite \"" + composite.name + "\"");
    b.mode = static_cast<int>(composite.Param("mode", 1));
  } else if (binding.isPartOfComposite) {
    // Searching backwards finds the nearest composite, and `follows` demands an unbroken run after
    // it. A composite, two parts, a plain binding and then another part throws at that last part.
    const auto head = std::find_if(bound_.rbegin(), bound_.rend(),
                                   [](const Bound& x) { return x.composite != Bound::Composite::None; });
    const bool follows = !bindings_.empty() && (bindings_.back().isComposite || bindings_.back().isPartOfComposite);
    if (!follows || head == bound_.rend())
      throw InputActionError(where + ": a composite part (\"" + binding.name + "\") without its composite");
    // This is the index the part gets when it is pushed below. An index stays valid when bound_
    // grows and moves its elements, as a pointer would not.
    head->parts.push_back(bound_.size());
    b.control = ControlPath::Parse(binding.path);
    b.side = InputState::Normalise(binding.name);
  } else {
    b.control = ControlPath::Parse(binding.path);
  }
  // Composites are exempt because their path is a composite name, and an empty path is a binding
  // left unbound, so neither deserves a warning.
  if (!binding.isComposite && !binding.path.empty() && !b.control.bound())
    Debug::LogWarning("Input " + where + ": path \"" + binding.path + "\" names no control; it binds to nothing");
  bindings_.push_back(std::move(binding));
  bound_.push_back(std::move(b));
}

// Clearing the value and pressed flag makes a control that is already held count as a new press on
// the first update.
void InputAction::Enable() {
  if (enabled()) return;
  phase_ = InputActionPhase::Waiting;
  value_ = {0, 0};
  pressed_ = false;
  holdDone_ = false;
  Enabled().push_back(this);
}

void InputAction::Disable() {
  if (!enabled()) return;
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // An action in progress must tell its listeners that it ended. The value is zeroed first so they
  // read rest, and Disabled is set last because Notify writes its own phase.
  if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
    value_ = {0, 0};
    Notify(cancelled, InputActionPhase::Cancelled, 0);
  }
  phase_ = InputActionPhase::Disabled;
}

// Empty mask fields put no limit on the binding, and the filled ones must all match. For groups
// one shared name is enough: mask "Gamepad" accepts "Keyboard;Gamepad" but refuses a binding
// without groups.
bool InputAction::PassesMask(const InputBinding& binding) const {
  const InputActionAsset* asset = map_ ? map_->asset() : nullptr;
  if (!asset || !asset->bindingMask()) return true;
  const InputBinding& mask = *asset->bindingMask();
  if (!mask.path.empty() && InputState::Normalise(mask.path) != InputState::Normalise(binding.path)) return false;
  if (!mask.id.empty() && mask.id != binding.id) return false;
  if (!mask.groups.empty()) {
    const auto wanted = Groups(mask.groups);
    const auto have = Groups(binding.groups);
    return std::any_of(have.begin(), have.end(), [&](const std::string& g) {
      return std::find(wanted.begin(), wanted.end(), g) != wanted.end();
    });
  }
  return true;
}

// The binding with the largest magnitude wins, measured after its own processors; the action's
// processors then run on the winner alone. On a tie the earlier binding stays.
Vector2 InputAction::Evaluate(const InputState& state, bool& isVector) const {
  const InputActionAsset* asset = map_ ? map_->asset() : nullptr;
  const std::vector<InputDevice>* devices = asset && asset->devices() ? &*asset->devices() : nullptr;
  Vector2 best{0, 0};
  // Starting below zero lets the first usable binding win even at rest, so isVector comes from a
  // real control. The expected type decides only when no binding is usable.
  float bestMagnitude = -1;
  isVector = expectedControlType_ == "Vector2";
  for (size_t i = 0; i < bound_.size(); ++i) {
    const Bound& b = bound_[i];
    // Parts count only through their composite's list, otherwise a single key would compete as a
    // binding of its own.
    if (bindings_[i].isPartOfComposite) continue;
    Vector2 v{0, 0};
    bool vector = false;
    if (b.composite == Bound::Composite::None) {
      if (!b.control.bound() || !PassesMask(bindings_[i])) continue;
      vector = b.control.isVector();
      v = ApplyProcessors(b.processors, b.control.Read(state, devices), vector);
    } else {
      // Each side of a composite reads its strongest part.
      float up = 0, down = 0, left = 0, right = 0;
      bool any = false;
      for (size_t p : b.parts) {
        if (!bound_[p].control.bound() || !PassesMask(bindings_[p])) continue;
        any = true;
        const Vector2 raw = bound_[p].control.Read(state, devices);
        const float part = Magnitude(ApplyProcessors(bound_[p].processors, raw, bound_[p].control.isVector()),
                                     bound_[p].control.isVector());
        const std::string& side = bound_[p].side;
        // The last branch also catches unknown side names, so the test below must stay: it keeps
        // them from being written into `right`.
        float& slot = side == "up" || side == "positive"     ? up
                      : side == "down" || side == "negative" ? down
                      : side == "left"                       ? left
                                                             : right;
        if (side == "up" || side == "down" || side == "left" || side == "right" || side == "positive" ||
            side == "negative")
          slot = std::max(slot, part);
      }
      // A composite whose parts are all unbound or masked out does not compete at all, rather than
      // competing with 0.
      if (!any) continue;
      if (b.composite == Bound::Composite::Vector2D) {
        vector = true;
        // Mode 0 keeps analog strengths; other modes make each side 0 or 1. Up and right held give
        // (1, 1), which mode 1 shortens to about (0.71, 0.71) so diagonals are no longer than
        // straight directions. Opposite sides cancel out.
        if (b.mode != 0) {
          up = up >= kPressPoint ? 1.0f : 0.0f;
          down = down >= kPressPoint ? 1.0f : 0.0f;
          left = left >= kPressPoint ? 1.0f : 0.0f;
          right = right >= kPressPoint ? 1.0f : 0.0f;
        }
        v = {right - left, up - down};
        if (b.mode == 1 && glm::length(v) > 0) v = glm::normalize(v);
      } else {
        v = {up - down, 0};
      }
      v = ApplyProcessors(b.processors, v, vector);
    }
    const float m = Magnitude(v, vector);
    if (m > bestMagnitude) {
      bestMagnitude = m;
      best = v;
      isVector = vector;
    }
  }
  return ApplyProcessors(processorList_, best, isVector);
}

// The phase is stored before the listeners run. A standard exception from one is logged and goes
// no further, so the caller's remaining steps and the other actions still proceed.
void InputAction::Notify(const ActionEvent& event, InputActionPhase phase, double time) {
  phase_ = phase;
  CallbackContext context(*this, phase, value_, isVector_, time);
  try {
    event.Invoke(context);
  } catch (const std::exception& e) {
    Debug::LogError("Input action \"" + name_ + "\": a listener failed: " + e.what());
  }
}

// Press and release are edges, found by comparing with pressed_ from the previous update, so this
// must run once per update.
void InputAction::UpdateInteraction(float magnitude, double time) {
  const float pressPoint = interactionCall_.Param("pressPoint", kPressPoint);
  const bool pressed = magnitude >= pressPoint;
  const bool wentDown = pressed && !pressed_;
  const bool cameUp = !pressed && pressed_;
  pressed_ = pressed;
  switch (interaction_) {
    case Interaction::Press: {
      // Behavior 0 performs on press and cancels on release; 1 performs on release only; other
      // values perform on both.
      const int behavior = static_cast<int>(interactionCall_.Param("behavior", 0));
      if (wentDown) {
        Notify(started, InputActionPhase::Started, time);
        if (behavior != 1) Notify(performed, InputActionPhase::Performed, time);
      } else if (cameUp) {
        if (behavior == 0) Notify(cancelled, InputActionPhase::Cancelled, time);
        else Notify(performed, InputActionPhase::Performed, time);
        phase_ = InputActionPhase::Waiting;
      }
      break;
    }
    case Interaction::Hold:
      if (wentDown) {
        pressTime_ = time;
        holdDone_ = false;
        Notify(started, InputActionPhase::Started, time);
      }
      // holdDone_ limits this to once per press. With a duration of 0.4, a press at 10.0 does
      // nothing at 10.3 and performs at 10.5. The 1e-9 absorbs tiny rounding in the time
      // difference. Release sends cancelled whether or not the hold was reached.
      if (pressed && !holdDone_ && time - pressTime_ + 1e-9 >= interactionCall_.Param("duration", 0.4f)) {
        holdDone_ = true;
        Notify(performed, InputActionPhase::Performed, time);
      }
      if (cameUp) {
        Notify(cancelled, InputActionPhase::Cancelled, time);
        phase_ = InputActionPhase::Waiting;
      }
      break;
    case Interaction::Tap: {
      const double limit = interactionCall_.Param("duration", 0.2f);
      if (wentDown) {
        pressTime_ = time;
        holdDone_ = false;
        Notify(started, InputActionPhase::Started, time);
      }
      // With the default limit, a press at 1.0 released at 1.1 is a tap, while one still held at
      // 1.3 is cancelled. holdDone_ then makes the later release send nothing.
      if (pressed && !holdDone_ && time - pressTime_ > limit + 1e-9) {
        holdDone_ = true;  // held too long: no tap
        Notify(cancelled, InputActionPhase::Cancelled, time);
        phase_ = InputActionPhase::Waiting;
      }
      if (cameUp && !holdDone_) {
        Notify(performed, InputActionPhase::Performed, time);
        phase_ = InputActionPhase::Waiting;
      }
      break;
    }
    case Interaction::None: break;
  }
}

void InputAction::Update(const InputState& state, double time) {
  bool isVector = false;
  const Vector2 value = Evaluate(state, isVector);
  // Must be compared before value_ is overwritten on the next line.
  const bool changed = value != value_;
  value_ = value;
  isVector_ = isVector;
  const float magnitude = Magnitude(value, isVector);
  const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  if (interaction_ != Interaction::None) {
    UpdateInteraction(magnitude, time);
    return;
  }
  switch (type_) {
    case InputActionType::Value:
      // For values 0, 0.3, 0.6, 0 the events are started and performed, performed, then cancelled.
      // A steady value sends nothing.
      if (magnitude > 0 && !inProgress) {
        Notify(started, InputActionPhase::Started, time);
        Notify(performed, InputActionPhase::Performed, time);
      } else if (magnitude > 0 && changed) {
        Notify(performed, InputActionPhase::Performed, time);
      } else if (magnitude == 0 && inProgress) {
        Notify(cancelled, InputActionPhase::Cancelled, time);
        phase_ = InputActionPhase::Waiting;
      }
      break;
    case InputActionType::Button:
      // Movement below the press point is ignored and a held button does not repeat: 0.3, 0.6,
      // 0.8, 0.4 gives nothing, started and performed, nothing, cancelled.
      if (magnitude >= kPressPoint && !inProgress) {
        Notify(started, InputActionPhase::Started, time);
        Notify(performed, InputActionPhase::Performed, time);
      } else if (magnitude < kPressPoint && inProgress) {
        Notify(cancelled, InputActionPhase::Cancelled, time);
        phase_ = InputActionPhase::Waiting;
      }
      break;
    case InputActionType::PassThrough:
      // Each change is reported, a return to 0 included, with no started or cancelled event around
      // it.
      if (changed) Notify(performed, InputActionPhase::Performed, time);
      break;
  }
}

void InputAction::UpdateAll(const InputState& state, double time) {
  // Listeners may enable or disable actions, which changes the shared list, so the loop walks a
  // copy. Actions enabled during the round wait for the next call.
  const std::vector<InputAction*> snapshot = Enabled();
  for (InputAction* action : snapshot) {
    // A listener may have disabled or destroyed an action of this round.
    const auto& live = Enabled();
    // The pointer is only compared, not followed, until it is found in the current list, because
    // the action behind it may be gone.
    if (std::find(live.begin(), live.end(), action) == live.end()) continue;
    action->Update(state, time);
  }
}

}  // namespace engine
