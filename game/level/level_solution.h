#pragma once

#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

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

/// Where the pointer lets go of a bird resting at `rest` for `shot`: pulled back
/// against the flight by `shot.pull` × `fullPull` world units.
engine::Vector2 ReleasePoint(engine::Vector2 rest, float fullPull, const LevelShot& shot);
/// World units of a full pull of a bird: `springRange` for a `BirdNew`, the 9
/// units `Bird` counts at most, `_maxDragDistance` for a `BirdYellow`; 0 for an
/// object that is no bird.
float FullPullOf(const engine::GameObject& bird);
