#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/input_event.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// Key codes of joystick buttons: button b of joystick j (1..8) is 330 + 20 j + b.
constexpr int JoystickButtonCode(int joystick, int button) { return 330 + 20 * joystick + button; }

/// The state of keys, buttons and the pointer for the current frame. Events
/// queued during a frame are applied together at the start of the next.
class InputState {
 public:
  void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
  /// Applies the queued events: what went down or up since the last frame.
  void BeginFrame();
  /// Forgets every held key and button (focus loss, scene tests).
  void Reset();

  bool GetKey(const std::string& name) const { return held_.count(Normalise(name)) > 0; }
  bool GetKeyDown(const std::string& name) const { return down_.count(Normalise(name)) > 0; }
  bool GetKeyUp(const std::string& name) const { return up_.count(Normalise(name)) > 0; }
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  Vector2 pointerPosition() const { return pointer_; }
  /// Text typed this frame.
  const std::string& inputString() const { return text_; }
  bool anyKeyDown() const { return !down_.empty(); }

  /// The key name of a joystick button code ("joystick 1 button 0"), or of a
  /// key code name; lower case.
  static std::string KeyOfCode(int code);
  static std::string MouseKey(int button) { return "mouse " + std::to_string(button); }
  static std::string Normalise(const std::string& name);

 private:
  std::vector<InputEvent> queued_;
  std::unordered_set<std::string> held_, down_, up_;
  Vector2 pointer_{0, 0};
  std::string text_;
};

/// Legacy input as components read it, from the running input system.
class Input {
 public:
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static bool GetKeyUp(const std::string& name);
  /// Joystick button key codes (330 + 20 j + b) and other key codes.
  static bool GetKey(int code);
  static bool GetKeyDown(int code);
  static bool GetKeyUp(int code);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in screen pixels, origin bottom-left, z = 0.
  static Vector3 mousePosition();
  static const std::string& inputString();
  static bool anyKeyDown();
};

/// The runtime's input step: applies the queued events at the start of each frame.
class InputSystem final : public System {
 public:
  InputSystem();
  ~InputSystem() override;
  static InputSystem* Current();

  InputState& state() { return state_; }
  void BeginFrame(Runtime&) override { state_.BeginFrame(); }

 private:
  InputState state_;
  InputSystem* previous_;
};

}  // namespace engine
