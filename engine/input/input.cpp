#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string InputState::Normalise(const std::string& name) {
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string InputState::KeyOfCode(int code) {
  if (code >= JoystickButtonCode(1, 0) && code < JoystickButtonCode(9, 0)) {
    const int joystick = (code - 330) / 20;
    const int button = (code - 330) % 20;
    return "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
  }
  if (code >= 330 && code < 350) return "joystick button " + std::to_string(code - 330);
  if (code >= 323 && code <= 329) return MouseKey(code - 323);
  if (code >= 32 && code < 127) return std::string(1, static_cast<char>(std::tolower(code)));
  return "key " + std::to_string(code);
}

void InputState::BeginFrame() {
  down_.clear();
  up_.clear();
  text_.clear();
  for (const InputEvent& e : queued_) {
    if (e.hasPosition) pointer_ = e.screen;
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: {
        const std::string key = Normalise(e.key);
        if (held_.insert(key).second) down_.insert(key);
        break;
      }
      case InputEvent::Kind::KeyUp: {
        const std::string key = Normalise(e.key);
        if (held_.erase(key)) up_.insert(key);
        break;
      }
      case InputEvent::Kind::PointerDown:
        if (held_.insert(MouseKey(e.button)).second) down_.insert(MouseKey(e.button));
        break;
      case InputEvent::Kind::PointerUp:
        if (held_.erase(MouseKey(e.button))) up_.insert(MouseKey(e.button));
        break;
      case InputEvent::Kind::PointerMove: break;
      case InputEvent::Kind::Text: text_ += e.text; break;
    }
    // A joystick button pressed on pad j also reads as "joystick button b".
    if ((e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp) &&
        e.key.rfind("joystick ", 0) == 0 && e.key.find(" button ") != std::string::npos) {
      const std::string any = "joystick button " + e.key.substr(e.key.rfind(' ') + 1);
      if (e.kind == InputEvent::Kind::KeyDown && held_.insert(any).second) down_.insert(any);
      if (e.kind == InputEvent::Kind::KeyUp && held_.erase(any)) up_.insert(any);
    }
  }
  queued_.clear();
}

void InputState::Reset() {
  held_.clear();
  down_.clear();
  up_.clear();
  queued_.clear();
  text_.clear();
}

namespace {
InputSystem* current = nullptr;
const InputState& State() {
  static const InputState empty;
  return current ? current->state() : empty;
}
}  // namespace

InputSystem::InputSystem() : previous_(current) { current = this; }
InputSystem::~InputSystem() { current = previous_; }
InputSystem* InputSystem::Current() { return current; }

bool Input::GetKey(const std::string& name) { return State().GetKey(name); }
bool Input::GetKeyDown(const std::string& name) { return State().GetKeyDown(name); }
bool Input::GetKeyUp(const std::string& name) { return State().GetKeyUp(name); }
bool Input::GetKey(int code) { return State().GetKey(InputState::KeyOfCode(code)); }
bool Input::GetKeyDown(int code) { return State().GetKeyDown(InputState::KeyOfCode(code)); }
bool Input::GetKeyUp(int code) { return State().GetKeyUp(InputState::KeyOfCode(code)); }
bool Input::GetMouseButton(int button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
Vector3 Input::mousePosition() { return Vector3(State().pointerPosition(), 0); }
const std::string& Input::inputString() { return State().inputString(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }

}  // namespace engine
