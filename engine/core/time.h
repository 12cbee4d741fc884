#pragma once

#include <cstdint>

namespace engine {

/// The clock of a runtime.
struct TimeState {
  double time = 0;      // game time at the start of this frame
  float deltaTime = 0;  // this frame's step
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
  bool inEndOfFrame = false;
};

/// Game time of the running runtime, as components read it.
class Time {
 public:
  /// Game time in seconds; the fixed time inside FixedUpdate.
  static float time();
  static double timeAsDouble();
  /// This frame's step in seconds; the fixed step inside FixedUpdate.
  static float deltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace engine
