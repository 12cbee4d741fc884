#pragma once

#include "game/input/ps4_controller.h"
#include "game/input/xbox_controller.h"

#include <memory>
#include <vector>

/// Process-wide access to eight pads of the A/B/X/Y family and four of the
/// square/cross/circle/triangle family. Empty until the first Initialize.
class InputManager {
 public:
  InputManager() = delete;

  /// Entry i reads joystick i + 1; p1Xbox to p8Xbox are the same pads.
  static std::vector<std::shared_ptr<XboxController>> xboxControllers;
  static std::shared_ptr<XboxController> p1Xbox, p2Xbox, p3Xbox, p4Xbox, p5Xbox, p6Xbox, p7Xbox, p8Xbox;
  /// Entry i reads joystick i + 1; p1PS4 to p4PS4 are the same pads.
  static std::vector<std::shared_ptr<PS4Controller>> ps4Controllers;
  static std::shared_ptr<PS4Controller> p1PS4, p2PS4, p3PS4, p4PS4;

  /// Replaces every pad with a new one whose buttons have no state yet.
  static void Initialize();
  /// Refreshes every pad, the first family first: each pad's buttons, then its
  /// axes. An axis the settings lack ends this frame's refresh there.
  static void UpdateControllers();
};
