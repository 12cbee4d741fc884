// The random-input soak: it plays every scene of the build list and reports what broke.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int RunVantor(const std::string& args) {
  // A small quarantine, so that memory freed between scene loads shows as freed under ASan.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string command = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":quarantine_size_mb=16' " +
                              std::string(VANTOR_BINARY_DIR) + "/vantor " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SoakTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  nlohmann::json Soak(const std::string& args, int& exitCode) {
    const std::string report = (dir_ / "report.json").string();
    exitCode = RunVantor(args + " --data-dir " + (dir_ / "data").string() + " --report " + report);
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
  }
  fs::path dir_ = fs::temp_directory_path() /
                  ("vantor-soak-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
};

// A build list naming a scene without a file: the soak plays the rest, names the
// fault with its scene, and fails the run.
TEST_F(SoakTest, ASceneThatBreaksIsNamedAndFailsTheRun) {
  int exitCode = 0;
  const auto report = Soak("--soak 0.5 --seed 3 --content " VANTOR_SOURCE_DIR "/tests/e2e/fixtures/content", exitCode);
  EXPECT_EQ(exitCode, 1);
  ASSERT_TRUE(report.contains("soak")) << report.dump();
  const auto& soak = report["soak"];
  EXPECT_EQ(soak["scenes"], 6) << "three scenes, two rounds";
  EXPECT_EQ(soak["frames"], 2 * 2 * 30) << "half a second of frames for each scene that loads";
  EXPECT_GT(soak["inputs"].get<int>(), 0);
  EXPECT_EQ(soak["residentKbByRound"].size(), 2u);
  std::vector<std::string> faults;
  for (const auto& f : soak["faults"]) faults.push_back(f["fault"].get<std::string>());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "Next: error line: Scene 'Next' could not be loaded: scenes/Next.json does not exist",
                        "Next: does not load"}));
  EXPECT_EQ(soak["faults"][0]["times"], 2);
}

// The game itself: every scene of the build list, two rounds of random input. The
// development scenes write the axis settings file beside the content (DevTools appends
// axis blocks), so the soak plays a scratch tree: the game's content through a link and
// a copy of the settings.
TEST_F(SoakTest, EverySceneOfTheGameTakesRandomInputWithoutAFault) {
  const fs::path tree = dir_ / "tree";
  fs::create_directories(tree / "ProjectSettings");
  fs::create_directory_symlink(VANTOR_SOURCE_DIR "/content", tree / "content");
  fs::copy_file(VANTOR_SOURCE_DIR "/ProjectSettings/InputManager.asset", tree / "ProjectSettings/InputManager.asset");
  int exitCode = 0;
  const auto report = Soak("--soak 2 --seed 7 --content " + (tree / "content").string(), exitCode);
  ASSERT_TRUE(report.contains("soak")) << "no report (exit " << exitCode << ")";
  const auto& soak = report["soak"];
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(soak["faults"], nlohmann::json::array()) << soak["faults"].dump(1);
  EXPECT_GE(soak["scenes"].get<int>(), 2 * 80) << "every scene of the build list, twice";
}

}  // namespace
