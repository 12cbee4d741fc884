#pragma once

#include "engine/input/input_state.h"

#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace engine {

/// The desktop back end of input: turns SDL events into queued input events.
/// The window's event loop forwards every event; pads are opened here as they
/// are plugged in and numbered by slot, a slot per pad opened so far.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// The back end the window forwards to.
  static SdlInput& Instance();
  /// Starts SDL's joystick and game-controller subsystems (no video driver
  /// needed), so pads already plugged in are announced as added. False, with a
  /// warning, when SDL refuses; keys and pointer still work.
  bool OpenPads();
  /// Closes every pad and the subsystems OpenPads started.
  void ClosePads();

  /// Queues what one SDL event means for input; false for events that are not input.
  bool Handle(const SDL_Event& event, InputState& state);

  /// The legacy key name of an SDL key name ("Left Ctrl" -> "left ctrl",
  /// "Keypad 1" -> "[1]").
  static std::string KeyName(const std::string& sdlName);

 private:
  struct Pad {
    int instance = -1;
    int slot = 0;  // 1-based joystick number
    PadFamily family = PadFamily::Generic;
    _SDL_GameController* controller = nullptr;
    _SDL_Joystick* joystick = nullptr;
    bool dpad[4] = {false, false, false, false};  // up, down, left, right
    bool triggerDown[2] = {false, false};
  };

  void AddPad(int deviceIndex, InputState& state);
  void RemovePad(int instance, InputState& state);
  Pad* FindPad(int instance);
  void ControllerButton(Pad& pad, int button, bool down, InputState& state);
  void ControllerAxis(Pad& pad, int axis, float value, InputState& state);
  void QueueDpad(const Pad& pad, InputState& state);

  std::vector<Pad> pads_;
  std::vector<std::string> slotNames_;  // the name each slot had when last used
  std::vector<bool> slotInUse_;
  bool opened_ = false;
};

/// Forwards one SDL event to SdlInput::Instance(); false for events that are not input.
bool HandleSdlEvent(const SDL_Event& event, InputState& state);

}  // namespace engine
