#pragma once

#include "tools/solve/shot_plan.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace solve {

/// One replay of a level from its load: the level, the seed, the input script
/// and how long to play.
struct TrialSpec {
  std::string level;
  unsigned seed = 1;
  nlohmann::json events = nlohmann::json::array();
  double until = 10;  // seconds of game time at most
};

/// What a replay came to.
struct TrialResult {
  bool cleared = false;   // the clear sequence ran to its end and stored the next level
  bool gameOver = false;  // the health meter ran out
  double clearTime = -1;  // game time of the first clear frame
  int monstersLeft = 0;   // monsters neither dead nor dying when the replay ended
  int score = 0;          // the run score at the end
  float health = 0;       // the playing bird's health at the first clear frame, else at the end
  long frames = 0;
  std::string endScene;
  int levelAt = 0;  // "levelAt" in the preference store at the end
};

nlohmann::json ToJson(const TrialResult& result);
TrialResult TrialResultFromJson(const nlohmann::json& json);
nlohmann::json ToJson(const TrialSpec& spec);
TrialSpec TrialSpecFromJson(const nlohmann::json& json);

/// What the solver needs to know of a level before it shoots.
struct LevelInfo {
  bool loaded = false;
  std::string name;
  int buildIndex = -1;
  std::vector<BirdSlot> birds;  // in hand-over order, from the bird active at the start
  int monsters = 0;
};

/// Runs levels headless in this process through the engine, each replay from a
/// fresh load with a fresh preference store under `dataDir`, exactly as
/// `vantor --headless --scene LEVEL --seed S --input SCRIPT` would.
class LevelTrial {
 public:
  LevelTrial(std::filesystem::path content, std::filesystem::path dataDir);

  /// Loads the level once and reads its birds and monsters.
  LevelInfo Inspect(const std::string& level) const;
  /// One replay.
  TrialResult Run(const TrialSpec& spec) const;

 private:
  std::filesystem::path content_;
  std::filesystem::path dataDir_;
};

}  // namespace solve
