#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace vantor::testing {

/// A content tree with the game's build list and a tiny Level1: one red bird at
/// its pivot on the left and one monster on the ground to the right, which a flat
/// full pull (0 degrees) strikes. Level2 is empty, so a clear ends there.
class SolveFixture {
 public:
  SolveFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-solve-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::copy_file(VANTOR_SOURCE_DIR "/content/scenes/build.json", root_ / "scenes/build.json");
    std::ofstream(root_ / "scenes/Level2.json") << R"({"name": "Level2", "objects": []})";
    std::ofstream(root_ / "scenes/Level1.json") << R"({"name": "Level1", "objects": [
      {"id": "ground", "tag": "Ground", "position": [0, -4, 0],
       "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
      {"id": "pivot", "position": [-6, -2, 0]},
      {"id": "trajectory", "components": [{"type": "LineRenderer"},
        {"type": "DrawTrajectory", "_lineRenderer": {"ref": "trajectory", "component": "LineRenderer"}}]},
      {"id": "bird", "tag": "Player", "position": [-6, -2, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 0.6},
        {"type": "CapsuleCollider2D", "size": [0.56, 0.56]},
        {"type": "BirdHealth", "maxHealth": 100},
        {"type": "BirdNew", "pivot": {"ref": "pivot"}, "springRange": 2, "maxVel": 13}]},
      {"id": "monster", "position": [0.3, -3.17, 0], "components": [
        {"type": "Rigidbody2D", "mass": 0.4},
        {"type": "CircleCollider2D", "radius": 0.33},
        {"type": "Monster"}]},
      {"id": "controller", "components": [{"type": "LevelController", "_nextLevelName": "Level2"}]}]})";
  }
  ~SolveFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SolveFixture(const SolveFixture&) = delete;
  SolveFixture& operator=(const SolveFixture&) = delete;

  const std::filesystem::path& content() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace vantor::testing
