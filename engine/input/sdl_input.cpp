/*
 * Translates SDL events into the engine's own input events and queues them on an InputState, which
 * applies them at its next BeginFrame. Keyboard, mouse and finger events are converted directly,
 * with positions flipped to a bottom-left origin. Pad events first look up the open pad by SDL's
 * instance id, then go out under its slot number, with buttons and axes renumbered to suit the
 * controller family. Slots outlive the pads in them, so a pad that is plugged in again can get its
 * number back. Losing window focus resets the state at once instead of going through the queue.
 */
#include "engine/input/sdl_input.h"

#include "engine/core/debug.h"
#include "engine/core/screen_view.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {

// How far a trigger must be pulled, from 0 to 1, to count as a pressed button.
constexpr float kTriggerPress = 0.5f;

// The raw range is lopsided: -32768 / 32767 falls slightly below -1, and the clamp brings it back.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

Vector2 ScreenPoint(float x, float y) {
  // SDL counts from the top-left; the game from the bottom-left.
  return {x, ScreenView::Current().ScreenSize().y - y};
}

// SDL numbers the middle button before the right one, here the right is 1 and the middle 2.
// Unlisted buttons count as the left one.
int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return 0;
  }
}

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e{};
  e.kind = kind;
  return e;
}

void QueueAxis(InputState& state, int slot, int axis, float value) {
  InputEvent e = Event(InputEvent::Kind::JoystickAxis);
  e.device = slot;
  e.axis = axis;
  e.value = value;
  state.Queue(e);
}

void QueueButton(InputState& state, int slot, int button, bool down) {
  // Drops the -1 that LegacyButton returns for a button without a number, as well as high buttons
  // of plain joysticks that the key names don't cover.
  if (button < 0 || button >= InputState::kJoystickButtons) return;
  InputEvent e = Event(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
  e.key = InputState::JoystickKey(slot, button);
  state.Queue(e);
}

// Legacy button numbers of SDL's standard controller buttons, per family (-1: none).
int LegacyButton(PadFamily family, int button) {
  static const std::map<int, int> xbox = {
      {SDL_CONTROLLER_BUTTON_A, 0},
      {SDL_CONTROLLER_BUTTON_B, 1},
      {SDL_CONTROLLER_BUTTON_X, 2},
      {SDL_CONTROLLER_BUTTON_Y, 3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_BACK, 6},
      {SDL_CONTROLLER_BUTTON_START, 7},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
      {SDL_CONTROLLER_BUTTON_GUIDE, 10},
  };
  static const std::map<int, int> playStation = {
      {SDL_CONTROLLER_BUTTON_X, 0},
      {SDL_CONTROLLER_BUTTON_A, 1},
      {SDL_CONTROLLER_BUTTON_B, 2},
      {SDL_CONTROLLER_BUTTON_Y, 3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_BACK, 8},
      {SDL_CONTROLLER_BUTTON_START, 9},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
      {SDL_CONTROLLER_BUTTON_GUIDE, 12},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, 13},
  };
  // Every family other than PlayStation uses the Xbox numbers. The same physical position can
  // differ between the tables: SDL's A is 0 on one and 1 on the other.
  const auto& table = family == PadFamily::PlayStation ? playStation : xbox;
  auto it = table.find(button);
  return it == table.end() ? -1 : it->second;
}

PadFamily FamilyOf(SDL_GameController* controller) {
  switch (SDL_GameControllerGetType(controller)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return PadFamily::PlayStation;
    default: return PadFamily::Xbox;
  }
}

}  // namespace

SdlInput& SdlInput::Instance() {
  static SdlInput input;
  return input;
}

SdlInput::~SdlInput() { ClosePads(); }

// Can be called repeatedly: the subsystems are initialised once and opened_ remembers that
// ClosePads has to quit them. After a failure the flag stays false, so a later call tries again.
bool SdlInput::OpenPads() {
  if (opened_) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    Debug::LogWarning(std::string("Game pads are not available: ") + SDL_GetError());
    return false;
  }
  opened_ = true;
  return true;
}

// A controller owns the joystick obtained from it, so only one of the two handles is closed. The
// handles must be closed before their subsystems quit.
void SdlInput::ClosePads() {
  for (Pad& pad : pads_) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    else if (pad.joystick) SDL_JoystickClose(pad.joystick);
  }
  pads_.clear();
  if (opened_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  opened_ = false;
}

// Converts SDL's key names to the names InputState uses, such as "PageUp" to "page up". Names
// without a rule are passed on in lower case.
std::string SdlInput::KeyName(const std::string& sdlName) {
  std::string name = InputState::Normalise(sdlName);
  static const std::map<std::string, std::string> renamed = {
      {"keypad enter", "enter"}, {"left gui", "left cmd"},    {"right gui", "right cmd"},    {"printscreen", "print"},
      {"keypad =", "equals"},    {"numlockclear", "numlock"}, {"scrolllock", "scroll lock"}, {"capslock", "caps lock"},
      {"pageup", "page up"},     {"pagedown", "page down"},
  };
  // The table has to come before the keypad rule: "keypad =" is also 8 characters long and would
  // otherwise become "[=]" instead of "equals".
  if (auto it = renamed.find(name); it != renamed.end()) return it->second;
  // "keypad " is 7 characters, so a length of 8 means one symbol follows: "keypad 7" becomes
  // "[7]".
  if (name.rfind("keypad ", 0) == 0 && name.size() == 8) return std::string{'[', name[7], ']'};
  return name;
}

SdlInput::Pad* SdlInput::FindPad(int instance) {
  for (Pad& pad : pads_)
    if (pad.instance == instance) return &pad;
  return nullptr;
}

// Opens the device, gives it a slot and announces it to the state. The device index is good only
// for opening; later events name the pad by its instance id, which is stored for FindPad.
void SdlInput::AddPad(int deviceIndex, InputState& state) {
  Pad pad;
  std::string name;
  if (SDL_IsGameController(deviceIndex)) {
    pad.controller = SDL_GameControllerOpen(deviceIndex);
    if (pad.controller) {
      pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
      pad.family = FamilyOf(pad.controller);
      const char* n = SDL_GameControllerName(pad.controller);
      name = n ? n : "";
    }
  }
  // Reached with no joystick both for plain devices and for controllers that failed to open, so
  // the latter still work through their raw buttons and axes.
  if (!pad.joystick) {
    pad.joystick = SDL_JoystickOpen(deviceIndex);
    if (!pad.joystick) {
      Debug::LogWarning(std::string("A game pad could not be opened: ") + SDL_GetError());
      return;
    }
    const char* n = SDL_JoystickName(pad.joystick);
    name = n ? n : "";
  }
  pad.instance = SDL_JoystickInstanceID(pad.joystick);
  // SDL counts the opens of a device, so this close gives back only the extra one and the pad
  // already listed keeps working.
  if (FindPad(pad.instance)) {  // announced twice
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    else SDL_JoystickClose(pad.joystick);
    return;
  }
  // An empty name in the state's list stands for an unplugged pad, so a connected one needs some
  // text.
  if (name.empty()) name = "Joystick";
  // A pad that comes back takes its old slot; a new one takes a fresh slot.
  size_t slot = slotNames_.size();
  // Matching is by name among free slots. Of two pads with the same name, the second finds the
  // first slot in use and gets a slot of its own.
  for (size_t i = 0; i < slotNames_.size(); ++i)
    if (!slotInUse_[i] && slotNames_[i] == name) {
      slot = i;
      break;
    }
  // While fewer than kMaxJoysticks slots exist, an unknown pad gets a new one, even if others are
  // free. Once all 16 exist it takes over the first free slot, and that slot's old name is
  // forgotten.
  if (slot == slotNames_.size() && slotNames_.size() >= static_cast<size_t>(InputState::kMaxJoysticks)) {
    const auto freeSlot = std::find(slotInUse_.begin(), slotInUse_.end(), false);
    if (freeSlot == slotInUse_.end()) {
      Debug::LogWarning("More than " + std::to_string(InputState::kMaxJoysticks) + " game pads: " + name +
                        " is ignored");
      if (pad.controller) SDL_GameControllerClose(pad.controller);
      else SDL_JoystickClose(pad.joystick);
      return;
    }
    slot = static_cast<size_t>(freeSlot - slotInUse_.begin());
  }
  if (slot == slotNames_.size()) {
    slotNames_.push_back(name);
    slotInUse_.push_back(true);
  } else {
    slotNames_[slot] = name;
    slotInUse_[slot] = true;
  }
  // Slots are 1-based outside this class, because joystick 0 means any pad.
  pad.slot = static_cast<int>(slot) + 1;
  InputEvent e = Event(InputEvent::Kind::JoystickAdded);
  e.device = pad.slot;
  e.text = name;
  e.family = pad.family;
  state.Queue(e);
  pads_.push_back(pad);
}

// Frees the slot but leaves its name in slotNames_, which is how AddPad recognises the pad later.
// An instance that isn't listed, such as a pad that was ignored on arrival, does nothing.
void SdlInput::RemovePad(int instance, InputState& state) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
  if (it == pads_.end()) return;
  if (it->controller) SDL_GameControllerClose(it->controller);
  else if (it->joystick) SDL_JoystickClose(it->joystick);
  slotInUse_[static_cast<size_t>(it->slot - 1)] = false;
  InputEvent e = Event(InputEvent::Kind::JoystickRemoved);
  // The slot has to be read before the erase below invalidates the iterator.
  e.device = it->slot;
  state.Queue(e);
  pads_.erase(it);
}

// Turns the four stored directions, in SDL's order up, down, left, right, into two axes. Opposite
// directions held together cancel to 0; right and up together give x = 1 and y = 1.
void SdlInput::QueueDpad(const Pad& pad, InputState& state) {
  const float x = (pad.dpad[3] ? 1.0f : 0.0f) - (pad.dpad[2] ? 1.0f : 0.0f);
  const float y = (pad.dpad[0] ? 1.0f : 0.0f) - (pad.dpad[1] ? 1.0f : 0.0f);
  const bool ps = pad.family == PadFamily::PlayStation;
  QueueAxis(state, pad.slot, ps ? 6 : 5, x);
  QueueAxis(state, pad.slot, ps ? 7 : 6, y);
}

void SdlInput::ControllerButton(Pad& pad, int button, bool down, InputState& state) {
  // SDL's four d-pad constants are consecutive, so the range test and the subtraction yield an
  // index from 0 to 3. The d-pad is reported as axes and not as buttons.
  if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
    pad.dpad[button - SDL_CONTROLLER_BUTTON_DPAD_UP] = down;
    QueueDpad(pad, state);
    return;
  }
  QueueButton(state, pad.slot, LegacyButton(pad.family, button), down);
}

// Sends a controller axis to the number its family uses. The right stick lands on axes 2 and 5 for
// PlayStation and on 3 and 4 otherwise; the triggers use 3 and 4, or 8 and 9.
void SdlInput::ControllerAxis(Pad& pad, int axis, float value, InputState& state) {
  const bool ps = pad.family == PadFamily::PlayStation;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: QueueAxis(state, pad.slot, 0, value); break;
    case SDL_CONTROLLER_AXIS_LEFTY: QueueAxis(state, pad.slot, 1, value); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: QueueAxis(state, pad.slot, ps ? 2 : 3, value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: QueueAxis(state, pad.slot, ps ? 5 : 4, value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const int side = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
      const float trigger = std::max(0.0f, value);
      QueueAxis(state, pad.slot, ps ? 3 + side : 8 + side, trigger);
      if (ps) {  // this family also reports its triggers as buttons 6 and 7
        const bool down = trigger >= kTriggerPress;
        // Queues a button event only when the threshold is crossed: going from 0.4 to 0.6 sends
        // one press, and going on to 0.7 sends nothing.
        if (down != pad.triggerDown[side]) QueueButton(state, pad.slot, 6 + side, down);
        pad.triggerDown[side] = down;
      } else if (pad.controller) {
        // Both triggers on one axis: left pushes it up, right down.
        const float left = AxisValue(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        // The event carries only the trigger that moved, so both are read from the controller.
        // With left at 0.75 and right at 0.25, the shared axis gets 0.5.
        const float right = AxisValue(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        QueueAxis(state, pad.slot, 2, std::max(0.0f, left) - std::max(0.0f, right));
      }
      break;
    }
    default: break;
  }
}

// Returns whether the event was dealt with here, which includes events deliberately dropped, such
// as key repeats. False leaves it to the caller.
bool SdlInput::Handle(const SDL_Event& e, InputState& state) {
  const Vector2 size = ScreenView::Current().ScreenSize();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats generated while a key stays down are swallowed; InputState tracks held keys
      // itself.
      if (e.key.repeat) return true;
      InputEvent event = Event(e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
      event.key = KeyName(SDL_GetKeyName(e.key.keysym.sym));
      // SDL gives an empty name to keys it can't name, and there is nothing to look them up by.
      if (event.key.empty()) return true;
      state.Queue(event);
      return true;
    }
    case SDL_TEXTINPUT: {
      InputEvent event = Event(InputEvent::Kind::Text);
      event.text = e.text.text;
      state.Queue(event);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger events say it already
      InputEvent event =
          Event(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp);
      event.button = MouseButton(e.button.button);
      event.screen = ScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      event.hasPosition = true;
      state.Queue(event);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      InputEvent event = Event(InputEvent::Kind::PointerMove);
      event.screen = ScreenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      event.hasPosition = true;
      state.Queue(event);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      InputEvent event = Event(InputEvent::Kind::Scroll);
      const float notches = static_cast<float>(e.wheel.y);
      // With a flipped wheel direction SDL reports the opposite sign, so negating it keeps up
      // positive.
      event.value = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
      state.Queue(event);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mask applied to the id also clears the sign bit, so the device number can't be
      // negative and clash with the -1 that InputState uses for no finger.
      InputEvent event = Event(e.type == SDL_FINGERDOWN     ? InputEvent::Kind::TouchDown
                               : e.type == SDL_FINGERMOTION ? InputEvent::Kind::TouchMove
                                                            : InputEvent::Kind::TouchUp);
      // Finger ids are 64-bit; the low bits tell fingers of one screen apart.
      event.device = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      // Finger positions arrive as fractions of the window. On a 1920 x 1080 screen, (0.25, 0.25)
      // scales to (480, 270) from the top and ends up as (480, 810) from the bottom.
      event.screen = ScreenPoint(e.tfinger.x * size.x, e.tfinger.y * size.y);
      event.hasPosition = true;
      state.Queue(event);
      return true;
    }
    // Here "which" is a device index, but in the removal event below it is an instance id, so the
    // two can't be exchanged.
    case SDL_JOYDEVICEADDED: AddPad(e.jdevice.which, state); return true;
    case SDL_JOYDEVICEREMOVED: RemovePad(e.jdevice.which, state); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A pad opened as a plain joystick has no controller handle and is served by the SDL_JOY
      // cases instead, so an input isn't queued twice.
      if (Pad* pad = FindPad(e.cbutton.which); pad && pad->controller)
        ControllerButton(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, state);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = FindPad(e.caxis.which); pad && pad->controller)
        ControllerAxis(*pad, e.caxis.axis, AxisValue(e.caxis.value), state);
      return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      // Controllers report through their own events; these are for plain joysticks.
      if (Pad* pad = FindPad(e.jbutton.which); pad && !pad->controller)
        QueueButton(state, pad->slot, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      return true;
    case SDL_JOYAXISMOTION:
      if (Pad* pad = FindPad(e.jaxis.which); pad && !pad->controller)
        QueueAxis(state, pad->slot, e.jaxis.axis, AxisValue(e.jaxis.value));
      return true;
    case SDL_JOYHATMOTION:
      if (Pad* pad = FindPad(e.jhat.which); pad && !pad->controller) {
        // A hat reads as two axes after the stick axes.
        const int first = SDL_JoystickNumAxes(pad->joystick) + 2 * e.jhat.hat;
        const Uint8 v = e.jhat.value;
        // With 4 stick axes, hat 0 uses axes 4 and 5 and hat 1 uses 6 and 7. The value is a bit
        // mask, so a diagonal sets both axes. InputState ignores axis numbers beyond its limit.
        QueueAxis(state, pad->slot, first, (v & SDL_HAT_RIGHT ? 1.0f : 0.0f) - (v & SDL_HAT_LEFT ? 1.0f : 0.0f));
        QueueAxis(state, pad->slot, first + 1, (v & SDL_HAT_UP ? 1.0f : 0.0f) - (v & SDL_HAT_DOWN ? 1.0f : 0.0f));
      }
      return true;
    case SDL_WINDOWEVENT:
      // Key releases that happen while another window has the focus may not arrive here, so keys
      // would otherwise stay held. Other window events return false for the caller to handle.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        state.Reset();
        return true;
      }
      return false;
    default: return false;
  }
}

// Goes through the one shared SdlInput, so pads and slots persist between calls even if the caller
// passes a different state.
bool HandleSdlEvent(const SDL_Event& event, InputState& state) { return SdlInput::Instance().Handle(event, state); }

}  // namespace engine
