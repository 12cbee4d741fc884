/*
 * Turns binding texts such as "<Gamepad>/leftStick/x" into a source, an index and an optional
 * part, and reads that control from an InputState. Parse does the text work once; a text it cannot
 * resolve gives a default-constructed path. Read first asks Allows whether the device list permits
 * the control, then ReadWhole fetches the full value, going through ReadPad for each permitted
 * pad, and finally Read cuts out the chosen part. One-number results travel in x with y at 0.
 */
#include "engine/input/control_path.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace engine {
namespace {

// Empty parts are dropped, so the slash that follows the layout's ">" adds nothing: "/leftstick/x"
// gives "leftstick" and "x".
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, '/');)
    if (!part.empty()) out.push_back(part);
  return out;
}

/// Keyboard control names of binding paths, lower case, as legacy key names.
std::string KeyboardKey(const std::string& control) {
  // Only names that differ from a simple pattern, or that have no pattern, need an entry; letters,
  // digits, numpad digits and function keys are handled below. An unknown name ends as an empty
  // string, which Parse treats as no control.
  static const std::map<std::string, std::string> names = {
      {"space", "space"},
      {"enter", "return"},
      {"numpadenter", "enter"},
      {"escape", "escape"},
      {"tab", "tab"},
      {"backspace", "backspace"},
      {"delete", "delete"},
      {"insert", "insert"},
      {"home", "home"},
      {"end", "end"},
      {"pageup", "page up"},
      {"pagedown", "page down"},
      {"leftarrow", "left"},
      {"rightarrow", "right"},
      {"uparrow", "up"},
      {"downarrow", "down"},
      {"leftshift", "left shift"},
      {"rightshift", "right shift"},
      {"leftctrl", "left ctrl"},
      {"rightctrl", "right ctrl"},
      {"leftalt", "left alt"},
      {"rightalt", "right alt"},
      {"leftmeta", "left cmd"},
      {"rightmeta", "right cmd"},
      {"minus", "-"},
      {"equals", "="},
      {"comma", ","},
      {"period", "."},
      {"slash", "/"},
      {"backslash", "\\"},
      {"semicolon", ";"},
      {"quote", "'"},
      {"backquote", "`"},
      {"leftbracket", "["},
      {"rightbracket", "]"},
      {"capslock", "caps lock"},
  };
  if (auto it = names.find(control); it != names.end()) return it->second;
  // A single letter is already its own key name.
  if (control.size() == 1 && std::isalpha(static_cast<unsigned char>(control[0]))) return control;
  // "digit7" becomes "7".
  if (control.size() == 6 && control.rfind("digit", 0) == 0 && std::isdigit(static_cast<unsigned char>(control[5])))
    return control.substr(5);
  // "numpad7" becomes "[7]", which keeps it apart from the digit row.
  if (control.size() == 7 && control.rfind("numpad", 0) == 0 && std::isdigit(static_cast<unsigned char>(control[6])))
    return std::string("[").append(control, 6).append("]");
  // The length and digit checks come first so that stoi cannot throw; "f12" passes, while "f0" and
  // "f16" are refused by the range.
  if (control.size() >= 2 && control.size() <= 3 && control[0] == 'f' &&
      std::all_of(control.begin() + 1, control.end(), ::isdigit)) {
    const int n = std::stoi(control.substr(1));
    if (n >= 1 && n <= 15) return control;
  }
  return "";
}

/// Legacy button and axis numbers of one pad family, as the pad layer writes them.
struct PadMap {
  // Indexed by the numeric value of PadButton, so the order here must match that enum.
  int buttons[10];  // South, East, West, North, LeftShoulder, RightShoulder, Select, Start, L3, R3
  int leftX, leftY, rightX, rightY, dpadX, dpadY, leftTrigger, rightTrigger;
};
// The same control has different numbers per family: West is button 2 in this map and button 0 in
// the next.
constexpr PadMap kXboxMap = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 1, 3, 4, 5, 6, 8, 9};
constexpr PadMap kPlayStationMap = {{1, 2, 0, 3, 4, 5, 8, 9, 10, 11}, 0, 1, 2, 5, 6, 7, 3, 4};

// Any family other than PlayStation reads through the Xbox map.
const PadMap& MapOf(PadFamily family) { return family == PadFamily::PlayStation ? kPlayStationMap : kXboxMap; }

}  // namespace

ControlPath ControlPath::Parse(const std::string& text) {
  ControlPath c;
  std::string path = InputState::Normalise(text);
  // Blanks go because the tables below hold names without them.
  path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
  const auto close = path.find('>');
  // The shortest text let through has a "<", a ">" and two more characters; the checks after it
  // refuse an empty list of parts or an unknown layout.
  if (path.size() < 4 || path[0] != '<' || close == std::string::npos) return c;
  const std::string layout = path.substr(1, close - 1);
  std::vector<std::string> parts = Split(path.substr(close + 1));
  if (parts.empty()) return c;

  // A trailing "/x", "/up" ... picks one part of a 2D control.
  static const std::map<std::string, Part> kParts = {{"x", Part::X},       {"y", Part::Y},
                                                     {"up", Part::Up},     {"down", Part::Down},
                                                     {"left", Part::Left}, {"right", Part::Right}};
  // Must run before the number of parts is checked, as it removes the suffix. It leaves a lone
  // part alone, so "<Gamepad>/x" stays a button name, while "<Gamepad>/leftStick/x" becomes the
  // stick with part X.
  const auto takePart = [&]() {
    if (parts.size() < 2) return;
    if (auto it = kParts.find(parts.back()); it != kParts.end()) {
      c.part_ = it->second;
      parts.pop_back();
    }
  };
  // This reference stays valid through takePart, which removes only the last of two or more parts.
  const std::string& first = parts[0];

  if (layout == "keyboard" && parts.size() == 1) {
    c.key_ = KeyboardKey(first);
    // An unknown key leaves the source at None, and the check at the end then returns an empty
    // path.
    if (!c.key_.empty()) c.source_ = Source::Key;
    c.device_ = InputDevice::Kind::Keyboard;
  } else if (layout == "mouse" || layout == "pointer") {
    c.device_ = layout == "mouse" ? InputDevice::Kind::Mouse : InputDevice::Kind::Touchscreen;
    takePart();
    // Once the suffix is gone, exactly one control name may remain.
    if (parts.size() != 1) return ControlPath{};
    static const std::map<std::string, int> kButtons = {{"leftbutton", 0}, {"rightbutton", 1}, {"middlebutton", 2}};
    if (auto it = kButtons.find(first); it != kButtons.end() && layout == "mouse") {
      c.source_ = Source::MouseButton;
      c.index_ = it->second;
    } else if (first == "press" && layout == "pointer") {
      c.source_ = Source::PointerPress;
    } else if (first == "position") {
      c.source_ = Source::PointerPosition;
    } else if (first == "delta") {
      c.source_ = Source::PointerDelta;
    } else if (first == "scroll" && layout == "mouse") {
      c.source_ = Source::Scroll;
    }
    c.vector_ =
        c.source_ == Source::PointerPosition || c.source_ == Source::PointerDelta || c.source_ == Source::Scroll;
    if (layout == "pointer") c.device_ = InputDevice::Kind::Mouse;  // either device; see Allows
    // The -1 tells Allows that a mouse or a touchscreen will do, whatever device_ says.
    if (layout == "pointer") c.index_ = -1;
  } else if (layout == "touchscreen") {
    c.device_ = InputDevice::Kind::Touchscreen;
    takePart();
    // A bare control such as "<Touchscreen>/position" means the primary touch, the same as
    // "primaryTouch/position".
    std::string control = first;
    bool primary = true;
    if (parts.size() == 2 && first == "primarytouch") {
      control = parts[1];
    } else if (parts.size() == 2 && first.size() == 6 && first.rfind("touch", 0) == 0 && std::isdigit(first[5])) {
      primary = false;
      // The digit picks the touch by its place in the list: "touch2/press" gives index 2. The
      // pattern allows one digit, so 0 to 9.
      c.index_ = first[5] - '0';
      control = parts[1];
    } else if (parts.size() != 1) {
      return ControlPath{};
    }
    if (control == "press" || control == "touchcontact")
      c.source_ = primary ? Source::PrimaryPress : Source::TouchPress;
    else if (control == "position") c.source_ = primary ? Source::PrimaryPosition : Source::TouchPosition;
    else if (control == "delta") c.source_ = Source::TouchDelta;
    c.vector_ = control == "position" || control == "delta";
    // There is no separate source for the primary touch's movement; -1 makes ReadWhole search for
    // the primary finger instead of indexing the list.
    if (control == "delta" && primary) c.index_ = -1;
  } else if (layout == "gamepad" || layout == "joystick") {
    c.device_ = layout == "gamepad" ? InputDevice::Kind::Gamepad : InputDevice::Kind::Joystick;
    takePart();
    if (parts.size() != 1) return ControlPath{};
    static const std::map<std::string, PadButton> kPadButtons = {
        {"buttonsouth", PadButton::South},
        {"a", PadButton::South},
        {"cross", PadButton::South},
        {"buttoneast", PadButton::East},
        {"b", PadButton::East},
        {"circle", PadButton::East},
        {"buttonwest", PadButton::West},
        {"x", PadButton::West},
        {"square", PadButton::West},
        {"buttonnorth", PadButton::North},
        {"y", PadButton::North},
        {"triangle", PadButton::North},
        {"leftshoulder", PadButton::LeftShoulder},
        {"rightshoulder", PadButton::RightShoulder},
        {"select", PadButton::Select},
        {"start", PadButton::Start},
        {"leftstickpress", PadButton::LeftStickPress},
        {"rightstickpress", PadButton::RightStickPress},
    };
    static const std::map<std::string, Stick> kSticks = {
        {"leftstick", Stick::Left}, {"rightstick", Stick::Right}, {"dpad", Stick::Dpad}};
    // A joystick has just these two names; the gamepad tables are not consulted for it.
    if (layout == "joystick") {
      if (first == "trigger") c.source_ = Source::PadButton, c.index_ = static_cast<int>(PadButton::Trigger);
      else if (first == "stick") c.source_ = Source::PadStick, c.index_ = static_cast<int>(Stick::Joystick);
    } else if (auto b = kPadButtons.find(first); b != kPadButtons.end()) {
      c.source_ = Source::PadButton;
      c.index_ = static_cast<int>(b->second);
    } else if (auto s = kSticks.find(first); s != kSticks.end()) {
      c.source_ = Source::PadStick;
      c.index_ = static_cast<int>(s->second);
    } else if (first == "lefttrigger" || first == "righttrigger") {
      c.source_ = Source::PadTrigger;
      // Index 0 is the left trigger and 1 the right, as ReadPad expects.
      c.index_ = first == "lefttrigger" ? 0 : 1;
    }
    c.vector_ = c.source_ == Source::PadStick;
  }
  if (c.source_ == Source::None) return ControlPath{};
  // Picking a part turns a 2D control into a one-number control, so the vector flag is cleared
  // once the check has used it.
  if (c.part_ != Part::Whole) {
    if (!c.vector_) return ControlPath{};  // "/x" of a button names nothing
    c.vector_ = false;
  }
  return c;
}

// A null list permits every pad, but an empty list permits none. An entry with joystick 0 stands
// for every pad of its kind; any other number must match exactly.
bool ControlPath::PadAllowed(const std::vector<InputDevice>* devices, int joystick) const {
  if (!devices) return true;
  return std::any_of(devices->begin(), devices->end(), [&](const InputDevice& d) {
    return d.kind == device_ && (d.joystick == 0 || d.joystick == joystick);
  });
}

bool ControlPath::Allows(const std::vector<InputDevice>* devices) const {
  if (!devices || !bound()) return true;
  if (device_ == InputDevice::Kind::Gamepad || device_ == InputDevice::Kind::Joystick) {
    // Asks for each possible pad number, so a single permitted one is enough. Whether a pad is
    // connected plays no part here.
    for (int j = 1; j <= InputState::kMaxJoysticks; ++j)
      if (PadAllowed(devices, j)) return true;
    return false;
  }
  return std::any_of(devices->begin(), devices->end(), [&](const InputDevice& d) {
    // Pointer paths (index -1) follow the mouse or the first touch.
    if (index_ == -1 &&
        (source_ == Source::PointerPress || source_ == Source::PointerPosition || source_ == Source::PointerDelta))
      return d.kind == InputDevice::Kind::Mouse || d.kind == InputDevice::Kind::Touchscreen;
    return d.kind == device_;
  });
}

// Reads one pad, translating the control through the map of that pad's family, so the same binding
// works on differently numbered pads.
Vector2 ControlPath::ReadPad(const InputState& state, int j) const {
  const PadFamily family = state.JoystickFamily(j);
  const PadMap& map = MapOf(family);
  const auto button = [&](int b) { return state.GetKey(InputState::JoystickKey(j, b)) ? 1.0f : 0.0f; };
  const auto axis = [&](int a) { return state.JoystickAxis(j, a); };
  switch (source_) {
    case Source::PadButton:
      // Handled before the table look-up because the map has no entry for the joystick trigger; it
      // is button 0 in every family.
      if (index_ == static_cast<int>(PadButton::Trigger)) return {button(0), 0};
      return {button(map.buttons[index_]), 0};
    // Negative readings are cut to 0: an axis at -0.4 counts as released.
    case Source::PadTrigger: return {std::max(0.0f, axis(index_ == 0 ? map.leftTrigger : map.rightTrigger)), 0};
    case Source::PadStick:
      // Legacy stick axes grow downwards; binding paths read up as positive.
      switch (static_cast<Stick>(index_)) {
        // A stick pushed up reads -1 on the legacy axis and comes out as +1.
        case Stick::Left: return {axis(map.leftX), -axis(map.leftY)};
        case Stick::Right: return {axis(map.rightX), -axis(map.rightY)};
        // The D-pad's vertical axis is passed on without the sign change the sticks get.
        case Stick::Dpad: return {axis(map.dpadX), axis(map.dpadY)};
        case Stick::Joystick: return {axis(0), -axis(1)};
      }
      return {0, 0};
    default: return {0, 0};
  }
}

// Gives the control's full value and leaves the part to Read. Only the pad sources use `devices`
// here, to choose among pads.
Vector2 ControlPath::ReadWhole(const InputState& state, const std::vector<InputDevice>* devices) const {
  switch (source_) {
    case Source::None: return {0, 0};
    case Source::Key: return {state.GetKey(key_) ? 1.0f : 0.0f, 0};
    case Source::MouseButton: return {state.GetMouseButton(index_) ? 1.0f : 0.0f, 0};
    case Source::PointerPress: return {state.GetMouseButton(0) ? 1.0f : 0.0f, 0};
    case Source::PointerPosition: return state.pointerPosition();
    case Source::PointerDelta: return state.pointerDelta();
    // Scrolling lies in y, so "scroll/y" and "scroll/up" pick it up while "scroll/x" reads 0.
    case Source::Scroll: return {0, state.scrollDelta()};
    case Source::PrimaryPress: return {state.primaryTouchDown() ? 1.0f : 0.0f, 0};
    case Source::PrimaryPosition: return state.primaryTouchPosition();
    case Source::TouchPress:
    case Source::TouchPosition:
    case Source::TouchDelta: {
      const auto& touches = state.touches();
      if (index_ < 0) {  // the primary touch's movement
        for (const Touch& t : touches)
          if (t.fingerId == state.primaryFingerId()) return t.deltaPosition;
        return {0, 0};
      }
      // Fewer fingers than the index asks for is normal and reads as no input.
      if (index_ >= static_cast<int>(touches.size())) return {0, 0};
      const Touch& t = touches[static_cast<size_t>(index_)];
      if (source_ == Source::TouchPosition) return t.position;
      if (source_ == Source::TouchDelta) return t.deltaPosition;
      // A touch can still be in the list in the frame it ends, so its phase decides whether it
      // counts as pressed.
      const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      return {down ? 1.0f : 0.0f, 0};
    }
    case Source::PadButton:
    case Source::PadStick:
    case Source::PadTrigger: {
      // Of every allowed pad, the one pushed furthest.
      Vector2 best{0, 0};
      for (int j = 1; j <= InputState::kMaxJoysticks; ++j) {
        if (!PadAllowed(devices, j)) continue;
        const Vector2 v = ReadPad(state, j);
        // Compares lengths, so direction does not matter: of 0.3 and -0.8 the second wins. On a
        // tie the lower pad number stays.
        if (glm::length(v) > glm::length(best)) best = v;
      }
      return best;
    }
  }
  return {0, 0};
}

Vector2 ControlPath::Read(const InputState& state, const std::vector<InputDevice>* devices) const {
  // With a forbidden device the control reads as zero, just like an unbound path.
  if (!bound() || !Allows(devices)) return {0, 0};
  const Vector2 v = ReadWhole(state, devices);
  // X and Y keep their sign, while the four directions give only their own half: for y = -0.4, Y
  // is -0.4, Up is 0 and Down is 0.4. Each part is returned in x, where one-number controls are
  // read.
  switch (part_) {
    case Part::Whole: return v;
    case Part::X: return {v.x, 0};
    case Part::Y: return {v.y, 0};
    case Part::Up: return {std::max(0.0f, v.y), 0};
    case Part::Down: return {std::max(0.0f, -v.y), 0};
    case Part::Left: return {std::max(0.0f, -v.x), 0};
    case Part::Right: return {std::max(0.0f, v.x), 0};
  }
  return v;
}

}  // namespace engine
