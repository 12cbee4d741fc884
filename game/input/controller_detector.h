#pragma once

#include "engine/core/component.h"

#include <functional>
#include <string>
#include <vector>

/// Keeps, process-wide, which joystick slots report a device and how many do:
/// counted before the first frame, then rescanned every two seconds. The last
/// detector created owns the fields.
class ControllerDetector : public engine::Behaviour {
 public:
  static constexpr int kSlots = 12;

  /// Slots currently marked connected.
  static int NumberOfConnectedControllers;
  /// One flag per position of the joystick-name list; always kSlots entries.
  static std::vector<bool> ThisControllerIsConnected;

  /// Seconds since the last rescan.
  float timer = 0;

  /// Where the joystick names come from: the input layer's list unless a
  /// platform sets its own; an empty function restores the input layer's.
  using NameSource = std::function<std::vector<std::string>()>;
  static void SetJoystickNameSource(NameSource source);

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Register();

 private:
  static std::vector<std::string> JoystickNames();
  static NameSource source_;
};
