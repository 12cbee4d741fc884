#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

/// The release of one bird: the direction it flies off in, in degrees above the
/// horizontal (towards +x), and the pull as a share of the bird's full pull.
struct LevelShot {
  float angle = 0;
  float pull = 1;
  bool operator==(const LevelShot&) const = default;
};

/// A level's stored solution: the input script that clears it and what it was
/// found with, as the level solver writes it to content/solutions/NAME.json; the
/// file is also an input script for `vantor --input`. The hint shot reads its shots.
struct LevelSolution {
  std::string level;
  unsigned seed = 1;
  int birdsOffered = 0;
  std::vector<LevelShot> shots;
  int score = 0;
  float health = 0;
  int seedsHeld = 0;
  int seedsTried = 0;
  nlohmann::json events = nlohmann::json::array();
};

nlohmann::json ToJson(const LevelSolution& solution);
/// False when the text is not a solution.
bool LevelSolutionFromJson(const nlohmann::json& json, LevelSolution& solution);
/// Reads content/solutions/NAME.json style files; false when missing or not a solution.
bool LoadLevelSolution(const std::filesystem::path& file, LevelSolution& solution);
