#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/render/sprite.h"
#include "engine/serial/type_registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  bool defaultBool = false;
};

/// One test of a transition: a trigger set, a bool equal to a value, or a float above or below a threshold.
struct AnimatorCondition {
  enum class Mode { Trigger, Equals, Greater, Less };
  int parameter = 0;
  Mode mode = Mode::Trigger;
  float threshold = 0;
  bool value = true;
};

struct AnimatorTransition {
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  /// Normalised state time (1 = one length) from which the transition may fire; < 0 for none.
  float exitTime = -1;
};

/// A property an animation curve drives: "position.x/y/z" and "scale.x/y/z"
/// (local), "rotation" (z degrees), "color.r/g/b/a" (the object's renderer),
/// or "Type.field" (a reflected float field of a component on the object).
struct AnimatedProperty {
  std::string property;
  AnimationCurve curve;
};

/// At `time` seconds into its state, calls the operation `function` of the
/// components of the animator's object (only those of `component`'s type when given).
struct AnimationEventSpec {
  float time = 0;
  std::string function;
  std::string component;
  MethodArg arg;
};

struct AnimatorState {
  std::string name;
  std::vector<SpriteHandle> frames;
  float frameRate = 12;
  float length = 1;
  bool loop = true;
  std::vector<AnimatedProperty> curves;
  std::vector<AnimationEventSpec> events;
  std::vector<AnimatorTransition> transitions;
};

/// The states, parameters and transitions of content/animation/NAME.json.
class AnimatorController {
 public:
  std::string path;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// Transitions tried from every state before the state's own.
  std::vector<AnimatorTransition> anyState;
  int defaultState = 0;

  int FindParameter(const std::string& name) const;
  int FindState(const std::string& name) const;

  /// Parses controller text; throws ContentError naming what is wrong.
  static std::shared_ptr<const AnimatorController> Parse(const Json& j, const std::string& path);
  /// The cached controller of a content path; an error when it cannot load.
  static Outcome<std::shared_ptr<const AnimatorController>> Load(const std::string& path);
};

using ControllerHandle = std::shared_ptr<const AnimatorController>;

template <>
struct FieldCodec<ControllerHandle> {
  static void Read(const Json& j, ControllerHandle& v, ReadContext& ctx);
  static Json Write(const ControllerHandle& v) { return v ? Json(v->path) : Json(); }
};

}  // namespace engine
