#pragma once

#include "engine/app/application.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

/// Plays every scene of the build list with random input, headless at full
/// speed, to shake out crashes, unexpected error lines and memory that grows
/// from one scene load to the next. Each scene gets `secondsPerScene` of game
/// time per round; scenes that load others (menus, clears) are followed where
/// the input leads them, and the next round starts again at build index 0.
/// A quit request ends the scene's turn, not the soak; addresses are never
/// opened. Sanitizer reports end the process on their own.
class Soak {
 public:
  struct Settings {
    double secondsPerScene = 5;
    int rounds = 2;
    std::uint32_t seed = 1;
    /// How far the resident memory after a round may exceed the first round's.
    double growthFactor = 1.25;
    long growthSlackKb = 64 * 1024;
  };
  Soak(Application& app, Settings settings);

  /// Runs every round; the exit code is 0 without faults, 1 with any.
  int Run();
  /// What the soak did and found: scenes, inputs, frames, faults, memory by round.
  nlohmann::json Summary() const;

 private:
  void PlayScene(int buildIndex);
  void RandomInput();
  /// A point anywhere on the design screen, in pixels.
  Vector2 AnyPoint();
  int Draw(int below) { return static_cast<int>(draws_() % static_cast<std::uint32_t>(below)); }
  void Fault(const std::string& what);

  Application& app_;
  Settings settings_;
  std::mt19937 draws_;  // the soak's own draws: the game's generator stays as a plain run has it
  int dragFramesLeft_ = 0;
  bool padConnected_ = false;
  long scenes_ = 0, inputs_ = 0, frames_ = 0;
  std::string currentScene_;
  struct FaultSeen {
    std::string what;
    long times = 0;
  };
  std::vector<FaultSeen> faults_;  // each distinct fault once, in the order first seen
  std::vector<long> residentKbByRound_;
};

}  // namespace engine
