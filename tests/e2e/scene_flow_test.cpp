// A player's whole way in, by taps alone: from a bare launch through the studio
// intro, the demo, the main menu and the level selection into Level1, and from
// the level's pause menu back to the main menu.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_vantor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using vantor::e2e::RunVantor;

/// A tap (down, then up a few frames later) at a screen point.
void Tap(nlohmann::json& events, double t, int x, int y) {
  events.push_back({{"t", t}, {"pointer", "down"}, {"screen", {x, y}}});
  events.push_back({{"t", t + 0.05}, {"pointer", "up"}, {"screen", {x, y}}});
}

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_ = fs::temp_directory_path() /
                  ("vantor-e2e-flow-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));
};

TEST_F(SceneFlowTest, TapsAloneLeadFromALaunchIntoLevel1AndBackToTheMenu) {
  nlohmann::json taps = nlohmann::json::array();
  Tap(taps, 0.5, 960, 540);  // the studio intro: skip to the demo
  Tap(taps, 1.5, 960, 540);  // the demo: on to the menu
  Tap(taps, 2.5, 725, 635);  // the menu's "Play"
  Tap(taps, 3.5, 225, 725);  // the level selection's first level
  Tap(taps, 5.0, 87, 897);   // the level's pause button
  Tap(taps, 5.5, 960, 273);  // the pause menu's "Main menu"
  std::ofstream(Path("taps.json")) << taps.dump();
  // One bare launch per stop shows each screen in turn.
  struct Stop {
    double seconds;
    const char* scene;
    int buildIndex;
  };
  for (const Stop s :
       {Stop{0.3, "Startup", 0}, Stop{1.2, "Demo", 78}, Stop{2.2, "Menu", 1}, Stop{3.2, "LevelSelect", 2},
        Stop{4.5, "Level1", 3}, Stop{5.3, "Level1", 3}, Stop{6.5, "Menu", 1}}) {
    std::string output;
    const std::string report = Path("report.json");
    const int code = RunVantor("--headless --seconds " + std::to_string(s.seconds) + " --input " + Path("taps.json") +
                                   " --data-dir " + Path("data-" + std::to_string(s.seconds)) + " --report " + report,
                               output);
    ASSERT_EQ(code, 0) << output;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << output;
    EXPECT_EQ(r["scene"]["name"], s.scene) << "at " << s.seconds << " s";
    EXPECT_EQ(r["scene"]["buildIndex"], s.buildIndex) << "at " << s.seconds << " s";
    EXPECT_EQ(r["log"]["error"], 0) << output;
    if (s.seconds == 5.3) {
      // Objects of the level's in-game menu come from its template: "id#N".
      int panels = 0;
      for (const auto& o : r["objects"]) {
        if (o["id"].get<std::string>().rfind("pausePanel#", 0) == 0) {
          ++panels;
          EXPECT_TRUE(o["active"].get<bool>()) << "the pause menu is open";
        }
      }
      EXPECT_EQ(panels, 1);
    }
  }
}

TEST_F(SceneFlowTest, ABareLaunchOpensTheStartUpSceneAndAMissingOneFails) {
  std::string output;
  ASSERT_EQ(RunVantor("--headless --frames 2 --data-dir " + Path("data") + " --report " + Path("r.json"), output), 0)
      << output;
  std::ifstream in(Path("r.json"));
  EXPECT_EQ(nlohmann::json::parse(in)["scene"]["name"], "Startup");
  // A content tree whose build list names a first scene without a file.
  fs::create_directories(Path("content/scenes"));
  std::ofstream(Path("content/scenes/build.json")) << R"({"scenes": ["Gone"]})";
  output.clear();
  EXPECT_NE(RunVantor("--headless --frames 2 --content " + Path("content") + " --data-dir " + Path("data"), output), 0);
  EXPECT_NE(output.find("'Gone'"), std::string::npos) << output;
}

}  // namespace
