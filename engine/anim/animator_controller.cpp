/*
 * Turns controller JSON into an immutable, shared state machine and caches it by content path.
 * Parse works in passes: parameters, then state names, then the states' contents, because
 * transitions and conditions are stored as indices into lists that must be complete by then.
 * Errors travel as ContentError, gaining the state's name on the way; Load turns them into a
 * failed Outcome, and the field codec throws them again for the content that named the path.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/asset_paths.h"
#include "engine/render/sprite_field.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace engine {
namespace {

[[noreturn]] void Refuse(const std::string& message) { throw ContentError(message); }

// Call it once `c` holds its parameters and state names, since both are looked up here and kept as
// indices. `where` opens the error messages.
AnimatorTransition ParseTransition(const Json& t, const AnimatorController& c, const std::string& where) {
  if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) Refuse(where + ": a transition needs \"to\": state");
  AnimatorTransition out;
  out.to = c.FindState(t["to"].get<std::string>());
  if (out.to < 0) Refuse(where + ": transition to unknown state '" + t["to"].get<std::string>() + "'");
  if (t.contains("exitTime")) {
    if (!t["exitTime"].is_number() || t["exitTime"].get<float>() < 0)
      Refuse(where + ": exitTime must be a number >= 0");
    out.exitTime = t["exitTime"].get<float>();
  }
  for (const Json& w : t.value("when", Json::array())) {
    if (!w.is_object() || !w.contains("parameter") || !w["parameter"].is_string())
      Refuse(where + ": a condition needs \"parameter\"");
    const std::string name = w["parameter"].get<std::string>();
    AnimatorCondition cond;
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) Refuse(where + ": condition on unknown parameter '" + name + "'");
    // The parameter's declared type picks the test, so a trigger needs no further key while bools
    // and floats must give their comparison.
    const AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
    if (type == AnimatorParameterType::Trigger) {
      cond.mode = AnimatorCondition::Mode::Trigger;
    } else if (type == AnimatorParameterType::Bool) {
      if (!w.contains("equals") || !w["equals"].is_boolean())
        Refuse(where + ": bool '" + name + "' needs \"equals\": true|false");
      cond.mode = AnimatorCondition::Mode::Equals;
      cond.value = w["equals"].get<bool>();
    } else if (w.contains("greater") && w["greater"].is_number()) {
      // "greater" wins when both keys are given. A range takes two conditions on the same
      // parameter, as a transition needs its conditions to hold together.
      cond.mode = AnimatorCondition::Mode::Greater;
      cond.threshold = w["greater"].get<float>();
    } else if (w.contains("less") && w["less"].is_number()) {
      cond.mode = AnimatorCondition::Mode::Less;
      cond.threshold = w["less"].get<float>();
    } else {
      Refuse(where + ": float '" + name + "' needs \"greater\" or \"less\": number");
    }
    out.conditions.push_back(cond);
  }
  // Animator would take a transition without conditions or exit time on its first try, so it is
  // refused.
  if (out.conditions.empty() && out.exitTime < 0) Refuse(where + ": a transition needs conditions or an exitTime");
  return out;
}

MethodArg ParseArg(const Json& a) {
  if (a.is_boolean()) return a.get<bool>();
  // Must come before is_number, which is true for integers as well: 3 becomes an int argument, 3.0
  // a float.
  if (a.is_number_integer()) {
    const auto value = JsonIntegerOf<int>(a);
    if (!value) Refuse("an event's int argument must lie within the range of a 32-bit int, got " + a.dump());
    return *value;
  }
  if (a.is_number()) return a.get<float>();
  if (a.is_string()) return a.get<std::string>();
  // Null, which also stands for a missing "arg", and arrays or objects give a default-constructed
  // argument.
  return {};
}

}  // namespace

// A linear search giving the first match, or -1. The result indexes `parameters` and also the
// value arrays Animator builds from it.
int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

ControllerHandle AnimatorController::Parse(const Json& j, const std::string& path) {
  auto c = std::make_shared<AnimatorController>();
  c->path = path;
  if (!j.is_object()) Refuse("an animator controller must be a JSON object");
  // Kept in a named variable because items() refers to the JSON it walks, and value() returns a
  // temporary.
  const Json params = j.value("parameters", Json::object());
  for (const auto& [name, spec] : params.items()) {
    AnimatorParameter p;
    p.name = name;
    // A parameter may be written short, "name": "Bool", or as an object with "type" and an
    // optional "default".
    const Json type = spec.is_object() ? spec.value("type", Json()) : spec;
    const std::string t = type.is_string() ? type.get<std::string>() : "";
    if (t == "Trigger") p.type = AnimatorParameterType::Trigger;
    else if (t == "Bool") p.type = AnimatorParameterType::Bool;
    else if (t == "Float") p.type = AnimatorParameterType::Float;
    else Refuse("parameter '" + name + "': type must be Trigger, Bool or Float");
    if (spec.is_object() && spec.contains("default")) {
      const Json& d = spec["default"];
      // A trigger has no default, so giving it one ends in the refusal below.
      if (p.type == AnimatorParameterType::Float && d.is_number()) p.defaultFloat = d.get<float>();
      else if (p.type == AnimatorParameterType::Bool && d.is_boolean()) p.defaultBool = d.get<bool>();
      else Refuse("parameter '" + name + "': default of the wrong type");
    }
    c->parameters.push_back(p);
  }
  const Json states = j.value("states", Json::array());
  if (!states.is_array() || states.empty()) Refuse("an animator controller needs a non-empty \"states\" list");
  ReadContext ctx;
  // Names first, so transitions may point forward.
  for (const Json& s : states) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) Refuse("every state needs a \"name\"");
    AnimatorState state;
    state.name = s["name"].get<std::string>();
    // A lookup by name finds the first match, so a second state of that name could not be reached.
    if (c->FindState(state.name) >= 0) Refuse("state '" + state.name + "' is defined twice");
    c->states.push_back(state);
  }
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    // This reference stays valid because the first pass has added the states and the list no
    // longer grows.
    AnimatorState& state = c->states[i];
    const std::string where = "state '" + state.name + "'";
    try {
      if (s.contains("frames")) FieldCodec<std::vector<SpriteHandle>>::Read(s["frames"], state.frames, ctx);
      if (s.contains("frameRate")) FieldCodec<float>::Read(s["frameRate"], state.frameRate, ctx);
      // Checked before the next step divides by it.
      if (state.frameRate <= 0) Refuse("frameRate must be positive");
      if (s.contains("loop")) FieldCodec<bool>::Read(s["loop"], state.loop, ctx);
      // The default length is the longer of the frames and the latest curve key: 6 frames at 12
      // per second last 0.5 s, and a curve ending at 0.8 s makes it 0.8. With neither it is 1, and
      // an explicit "length" replaces the result.
      float longest = state.frames.empty() ? 0 : static_cast<float>(state.frames.size()) / state.frameRate;
      const Json curves = s.value("curves", Json::object());
      for (const auto& [property, curve] : curves.items()) {
        AnimatedProperty p;
        p.property = property;
        FieldCodec<AnimationCurve>::Read(curve, p.curve, ctx);
        // The last key is the latest, since reading a curve sorts its keys.
        if (!p.curve.keys.empty()) longest = std::max(longest, p.curve.keys.back().time);
        state.curves.push_back(std::move(p));
      }
      state.length = longest > 0 ? longest : 1;
      if (s.contains("length")) FieldCodec<float>::Read(s["length"], state.length, ctx);
      // Animator divides by the length, and looping states wrap their time and repeat their events
      // by it, so zero cannot be allowed.
      if (state.length <= 0) Refuse("length must be positive");
      for (const Json& e : s.value("events", Json::array())) {
        if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
            !e.value("time", Json()).is_number())
          Refuse("an event needs \"time\" and \"function\"");
        state.events.push_back({e["time"].get<float>(), e["function"].get<std::string>(),
                                e.value("component", std::string()), ParseArg(e.value("arg", Json()))});
      }
    } catch (const ContentError& error) {
      Refuse(where + ": " + error.what());
    } catch (const Json::exception& error) {
      Refuse(where + ": " + error.what());
    }
    // Stands outside the try because ParseTransition already puts the state's name in its
    // messages.
    for (const Json& t : s.value("transitions", Json::array()))
      state.transitions.push_back(ParseTransition(t, *c, where));
  }
  for (const Json& t : j.value("anyState", Json::array())) c->anyState.push_back(ParseTransition(t, *c, "any state"));
  if (j.contains("default")) {
    // FindState's -1 is stored and refused in the same test, so no controller is returned with it.
    // Without "default" the index stays 0, the first state.
    if (!j["default"].is_string() || (c->defaultState = c->FindState(j["default"].get<std::string>())) < 0)
      Refuse("default names no state");
  }
  return c;
}

// Objects naming the same path share one controller for the life of the process. Failures are not
// cached, so a later call tries the file again.
Outcome<ControllerHandle> AnimatorController::Load(const std::string& path) {
  static std::unordered_map<std::string, ControllerHandle> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const auto file = AssetPaths::Resolve(path);
  if (!file) return Fail("animator controller '" + path + "' not found");
  std::ifstream in(*file);
  // With exceptions switched off, malformed or empty text comes back as a discarded value, tested
  // next.
  const Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return Fail(path + ": not valid JSON");
  try {
    // The right side of the assignment is evaluated first, so a Parse that throws leaves no null
    // entry in the cache.
    return ControllerHandle(cache[path] = Parse(j, path));
  } catch (const ContentError& e) {
    return Fail(path + ": " + e.what());
  } catch (const Json::exception& e) {
    return Fail(path + ": " + e.what());
  }
}

// Null clears the handle. A failed load throws before the assignment, leaving `v` as it was.
void FieldCodec<ControllerHandle>::Read(const Json& j, ControllerHandle& v, ReadContext&) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) detail::Expected("a controller path", j);
  auto controller = AnimatorController::Load(j.get<std::string>());
  if (!controller) throw ContentError(controller.error().message);
  v = std::move(*controller);
}

}  // namespace engine
