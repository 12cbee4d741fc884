/*
 * Carries a stored solution between JSON and memory and turns its shots into pointer positions.
 * LoadLevelSolution parses a file and hands the result to LevelSolutionFromJson, which reads back
 * the keys ToJson writes. FullPullOf supplies the length by which ReleasePoint scales a shot's
 * pull.
 */
#include "game/level/level_solution.h"

#include "engine/core/game_object.h"
#include "game/level/bird.h"
#include "game/level/bird_new.h"
#include "game/level/bird_yellow.h"

#include <cmath>
#include <fstream>

nlohmann::json ToJson(const LevelSolution& s) {
  // Starting from an explicit array stores a solution without shots as [] rather than null, which
  // LevelSolutionFromJson would refuse.
  nlohmann::json shots = nlohmann::json::array();
  for (const LevelShot& shot : s.shots) shots.push_back({{"angle", shot.angle}, {"pull", shot.pull}});
  return {{"level", s.level},  {"seed", s.seed},     {"birdsOffered", s.birdsOffered}, {"shots", shots},
          {"score", s.score},  {"health", s.health}, {"seedsHeld", s.seedsHeld},       {"seedsTried", s.seedsTried},
          {"events", s.events}};
}

bool LevelSolutionFromJson(const nlohmann::json& j, LevelSolution& s) {
  // A stored solution is outside input like any content file: a field of the wrong
  // type or range refuses the file instead of ending the game.
  try {
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array() || !j.contains("shots") ||
        !j["shots"].is_array())
      return false;
    s.level = j.value("level", std::string());
    s.seed = j.value("seed", 1u);
    s.birdsOffered = j.value("birdsOffered", 0);
    // The caller's struct is filled in place, so a refusal further down leaves it partly
    // overwritten; its contents count only after true.
    s.shots.clear();
    for (const auto& shot : j["shots"]) {
      if (!shot.is_object()) return false;
      s.shots.push_back({shot.value("angle", 0.0f), shot.value("pull", 1.0f)});
    }
    s.score = j.value("score", 0);
    s.health = j.value("health", 0.0f);
    s.seedsHeld = j.value("seedsHeld", 0);
    s.seedsTried = j.value("seedsTried", 0);
    s.events = j["events"];
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

bool LoadLevelSolution(const std::filesystem::path& file, LevelSolution& solution) {
  std::ifstream in(file);
  if (!in) return false;
  // With exceptions switched off, a syntax error yields a discarded value, which has to be tested
  // before the fields are read.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  return !j.is_discarded() && LevelSolutionFromJson(j, solution);
}

engine::Vector2 ReleasePoint(engine::Vector2 rest, float fullPull, const LevelShot& shot) {
  const float radians = shot.angle * 3.14159265358979f / 180.0f;
  // From rest (0, 0) with a full pull of 9, angle 0 and pull 1 give (-9, 0); angle 90 and pull 0.5
  // give about (0, -4.5).
  return rest - engine::Vector2(std::cos(radians), std::sin(radians)) * (shot.pull * fullPull);
}

float FullPullOf(const engine::GameObject& bird) {
  if (const auto* b = bird.GetComponent<BirdNew>()) return b->springRange;
  if (bird.GetComponent<Bird>()) return Bird::kMaxCountedPull;
  if (const auto* b = bird.GetComponent<BirdYellow>()) return b->_maxDragDistance;
  return 0;
}
