#pragma once

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/touch.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// Key codes of joystick buttons: button b of joystick j (1..8) is 330 + 20 j + b;
/// with j = 0 the code is "joystick button b" of any pad.
constexpr int JoystickButtonCode(int joystick, int button) { return 330 + 20 * joystick + button; }

/// The state of keys, buttons, the pointer, touches and pads for the current
/// frame. Events queued during a frame are applied together at the start of the next.
class InputState {
 public:
  static constexpr int kMaxJoysticks = 16;
  static constexpr int kJoystickAxes = 28;
  static constexpr int kJoystickButtons = 20;

  void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
  /// Applies the queued events: what went down or up since the last frame.
  void BeginFrame();
  /// Forgets every held key, button and touch (focus loss, scene tests); pads
  /// stay connected but their axes return to rest.
  void Reset();

  bool GetKey(const std::string& name) const { return Holds(held_, name); }
  bool GetKeyDown(const std::string& name) const { return Holds(down_, name); }
  bool GetKeyUp(const std::string& name) const { return Holds(up_, name); }
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  /// The mouse or the first touch, in screen pixels with the origin bottom-left.
  Vector2 pointerPosition() const { return pointer_; }
  /// How far the pointer moved since the last frame, in pixels.
  Vector2 pointerDelta() const { return pointerDelta_; }
  /// Wheel notches this frame, up positive.
  float scrollDelta() const { return scroll_; }
  /// Text typed this frame.
  const std::string& inputString() const { return text_; }
  bool anyKeyDown() const { return !down_.empty(); }
  bool anyKey() const { return !held_.empty(); }

  /// Fingers on the screen this frame, the earliest first; a lifted finger is
  /// listed once more with phase Ended.
  const std::vector<Touch>& touches() const { return touches_; }
  /// Whether the finger that drives the pointer is down.
  bool primaryTouchDown() const { return primaryFinger_ >= 0; }
  /// The finger id that drives the pointer, -1 while none does.
  int primaryFingerId() const { return primaryFinger_; }
  /// Where the finger that drives the pointer was last, in screen pixels.
  Vector2 primaryTouchPosition() const { return primaryPosition_; }

  /// One name per pad slot opened so far; "" where that pad was unplugged.
  const std::vector<std::string>& joystickNames() const { return joystickNames_; }
  /// Whether joystick `joystick` (1-based) is plugged in.
  bool JoystickConnected(int joystick) const;
  /// Whether any joystick is plugged in.
  bool anyJoystickConnected() const;
  PadFamily JoystickFamily(int joystick) const;
  /// Axis `axis` of joystick `joystick` (1-based); 0 for absent pads or axes.
  float JoystickAxis(int joystick, int axis) const;

  /// The key name of a key code: joystick buttons ("joystick 1 button 0",
  /// "joystick button 3"), mouse buttons ("mouse 0") and keyboard keys; lower case.
  static std::string KeyOfCode(int code);
  static std::string MouseKey(int button) { return "mouse " + std::to_string(button); }
  static std::string JoystickKey(int joystick, int button);
  static std::string Normalise(const std::string& name);

 private:
  struct Pad {
    bool connected = false;
    PadFamily family = PadFamily::Generic;
    std::array<float, kJoystickAxes> axes{};
  };

  /// Whether `keys` (lower case) holds `name` in any case. Asked many times a
  /// frame, mostly of empty sets and with names already in lower case.
  static bool Holds(const std::unordered_set<std::string>& keys, const std::string& name);
  void Press(const std::string& key);
  void Release(const std::string& key);
  void ApplyKey(const InputEvent& e, bool down);
  /// Keeps "joystick button b" held while any pad holds button b.
  void UpdateAnyPadButton(int button);
  void ApplyTouch(const InputEvent& e);
  void ReleasePad(int joystick);
  Pad* FindPad(int joystick);
  const Pad* FindPad(int joystick) const;

  std::vector<InputEvent> queued_;
  std::unordered_set<std::string> held_, down_, up_;
  Vector2 pointer_{0, 0};
  Vector2 pointerDelta_{0, 0};
  float scroll_ = 0;
  std::string text_;
  std::vector<Touch> touches_;
  int primaryFinger_ = -1;  // the finger that drives the pointer, -1 for none
  Vector2 primaryPosition_{0, 0};
  std::vector<std::string> joystickNames_;
  std::vector<Pad> pads_;
};

}  // namespace engine
