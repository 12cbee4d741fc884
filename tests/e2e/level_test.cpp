// Plays the first level through the vantor program: one scripted shot clears it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_vantor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using vantor::e2e::RunVantor;

/// A press on the bird at rest, a drag of 2.4 units down and back at `degrees`
/// below the horizontal (beyond the sling's pull range), and a release.
nlohmann::json Shot(float degrees) {
  // The bird's rest position in Level1, the same point WithoutAShotTheLevelWaitsAndTheBirdRests
  // checks.
  const float px = -7, py = -2.15f;
  const float a = degrees * 3.14159265f / 180;
  // Both parts are subtracted, so the pull goes left and down and the shot flies right and up. For
  // 30 degrees the target is about (-9.08, -3.35).
  const float tx = px - 2.4f * std::cos(a), ty = py - 2.4f * std::sin(a);
  nlohmann::json events = nlohmann::json::array();
  events.push_back({{"t", 0.5}, {"pointer", "down"}, {"world", {px, py}}});
  // Ten even steps from 0.55 to 1.0 seconds, the last exactly on the target. The release at 1.2
  // carries no position, so that last move decides the pull.
  for (int i = 1; i <= 10; ++i)
    events.push_back(
        {{"t", 0.5 + 0.05 * i}, {"pointer", "move"}, {"world", {px + (tx - px) * i / 10, py + (ty - py) * i / 10}}});
  events.push_back({{"t", 1.2}, {"pointer", "up"}});
  return events;
}

// Each test keeps its script, player data and report in a directory of its own, so saved progress
// from one test cannot affect the next.
class LevelPlayTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_ = fs::temp_directory_path() /
                  ("vantor-e2e-level-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));  // runs from two build trees keep apart
};

TEST_F(LevelPlayTest, OneShotClearsLevel1AndOpensLevel2) {
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the program starts.
  std::ofstream(Path("shot.json")) << Shot(30).dump();
  std::string output;
  // The run ends on reaching Level2 or after 20 seconds, so the scene name in the report tells
  // whether the level was cleared.
  const int code = RunVantor("--headless --scene Level1 --input " + Path("shot.json") +
                                 " --quit-on-scene Level2 --seconds 20 --data-dir " + Path("data") + " --report " +
                                 Path("report.json"),
                             output);
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(Path("report.json"));
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << output;
  EXPECT_EQ(report["scene"]["name"], "Level2") << output;
  EXPECT_EQ(report["scene"]["buildIndex"], 4);
  // The saved progress equals the build index of the level just opened.
  EXPECT_EQ(report["prefs"]["levelAt"], 4);
  EXPECT_LT(report["time"].get<double>(), 20) << "cleared before the run's limit";
  // Two monsters (101 each at least) and the clear itself.
  EXPECT_GE(report["scoreValue"].get<int>(), 40275 + 2 * 101);
  EXPECT_EQ(report["log"]["error"], 0) << output;
  EXPECT_NE(output.find("Your Score Is Being Submitted"), std::string::npos);
}

TEST_F(LevelPlayTest, WithoutAShotTheLevelWaitsAndTheBirdRests) {
  std::string output;
  ASSERT_EQ(
      RunVantor("--headless --scene Level1 --seconds 3 --data-dir " + Path("data") + " --report " + Path("report.json"),
                output),
      0)
      << output;
  std::ifstream in(Path("report.json"));
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(report["scene"]["name"], "Level1");
  // The entry is written only once a level is cleared, so an idle run must leave it out.
  EXPECT_FALSE(report["prefs"].contains("levelAt"));
  for (const auto& object : report["objects"])
    if (object["id"] == "bird1") {
      EXPECT_NEAR(object["position"][0].get<double>(), -7, 1e-3);
      EXPECT_NEAR(object["position"][1].get<double>(), -2.15, 1e-3);
    }
}

}  // namespace
