// Every level scene of the build list that has a file: it loads cleanly, stands
// still without input, and its stored solution clears it, the same way each time.

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/player_prefs.h"
#include "game/game_types.h"
#include "game/level/level_controller.h"
#include "game/level/level_solution.h"
#include "game/level/monster.h"
#include "game/level/score_script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace vantor::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = VANTOR_SOURCE_DIR "/content";

/// The "LevelN" scenes of the build list that have a scene file, in build order.
std::vector<std::string> LevelsWithFiles() {
  // A missing or malformed build list leads to an empty result, not an exception: parsing runs
  // with exceptions off and marks the document as discarded instead.
  std::vector<std::string> levels;
  std::ifstream in(kContent / "scenes" / "build.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes")) return levels;
  for (const auto& entry : doc["scenes"]) {
    const std::string name = entry.is_string() ? entry.get<std::string>() : "";
    // Takes "Level1" but not "Level" or "LevelSelect". The size check must come before name[5] is
    // read, and the cast is needed because isdigit is undefined for negative char values.
    if (name.rfind("Level", 0) == 0 && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5])) &&
        fs::exists(kContent / "scenes" / (name + ".json")))
      levels.push_back(name);
  }
  return levels;
}

// The parameter is the scene's name. It also names the solution file and the data directory, so
// runs of different levels do not share stored preferences.
class LevelSceneTest : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override {
    // The overload with an error code does not throw, so a directory that was never made does no
    // harm.
    std::error_code ignored;
    fs::remove_all(dataDir_, ignored);
    ScoreScript::scoreValue = 0;
  }

  /// A fresh headless run of the level, from a fresh preference store and run score.
  std::unique_ptr<engine::Application> Start(unsigned seed, const std::string& script = "") {
    std::error_code ignored;
    fs::remove_all(dataDir_, ignored);
    // The score is static and survives the application. A test that calls Start twice needs it
    // cleared here, not just in TearDown.
    ScoreScript::scoreValue = 0;
    engine::AppOptions options;
    options.headless = true;
    options.scene = GetParam();
    options.seed = seed;
    options.content = kContent.string();
    options.dataDir = dataDir_.string();
    options.inputScript = script;
    options.logLevel = "error";
    auto app = std::make_unique<engine::Application>(options, game::Hooks());
    EXPECT_TRUE(app->Start()) << GetParam();
    return app;
  }

  bool Solution(LevelSolution& solution) const { return LoadLevelSolution(SolutionFile(), solution); }
  fs::path SolutionFile() const { return kContent / "solutions" / (GetParam() + ".json"); }

  /// Plays until the level is left (or a minute has passed),
  /// calling `frame` after every frame.
  void PlayToTheEnd(engine::Application& app, const std::function<void(engine::Application&)>& frame = {}) {
    // At most 3600 frames, one minute at 60 a second. The scene's name is checked before each
    // frame, so the callback also runs after the frame that left the level and then sees the next
    // scene.
    for (int i = 0; i < 60 * 60 && app.runtime().activeScene().name() == GetParam(); ++i) {
      app.Frame();
      if (frame) frame(app);
    }
  }

  // Part of the fixture, so it exists before Start and covers errors raised while loading.
  engine::LogCapture log;
  fs::path dataDir_ = fs::temp_directory_path() / ("vantor-levels-" + GetParam() + "-" + std::to_string(getpid()));
};

TEST_P(LevelSceneTest, LoadsWithoutAnErrorAndStandsStillForThreeSecondsWithoutInput) {
  auto app = Start(1);
  ASSERT_EQ(app->runtime().activeScene().name(), GetParam());
  // Keeps a copy of the id beside each Ref: the Ref tells later whether the object still exists,
  // and the id can name it in the message even when it is gone.
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> loaded;
  for (const auto& go : app->runtime().activeScene().objects()) loaded.emplace_back(go->id, engine::Ref(go.get()));
  std::vector<MonsterBase*> monsters;
  for (const auto& go : app->runtime().activeScene().objects())
    if (auto* m = go->GetComponent<MonsterBase>()) monsters.push_back(m);
  EXPECT_FALSE(monsters.empty()) << "a level without monsters clears itself";

  for (int i = 0; i < 180; ++i) app->Frame();
  EXPECT_EQ(app->runtime().activeScene().name(), GetParam());
  EXPECT_EQ(ScoreScript::scoreValue, 0) << "nothing scored before the first shot";
  for (const auto& [id, object] : loaded) EXPECT_TRUE(object) << id << " broke or went before the first shot";
  for (MonsterBase* m : monsters) {
    EXPECT_TRUE(m->gameObject().activeSelf()) << m->gameObject().id;
    EXPECT_FALSE(m->_hasDied) << m->gameObject().id << " died before the first shot";
  }
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(log.At(engine::LogLevel::Error).empty()) << log.At(engine::LogLevel::Error).front();
}

TEST_P(LevelSceneTest, ItsStoredSolutionClearsItWithTheSeedItWasSolvedFor) {
  LevelSolution solution;
  ASSERT_TRUE(Solution(solution)) << SolutionFile() << " is missing or not a solution: run vantor-solve " << GetParam();
  EXPECT_EQ(solution.level, GetParam());
  // The solution file serves as the input script, and its own seed goes with it; the stored score
  // is expected for this pair only.
  auto app = Start(solution.seed, SolutionFile().string());
  const int buildIndex = app->runtime().activeScene().buildIndex();
  auto* controller = engine::FindObjectOfType<LevelController>();
  ASSERT_NE(controller, nullptr);
  // Copied before playing, because the controller belongs to the scene that the clear leaves
  // behind.
  const std::string next = controller->_nextLevelName;
  PlayToTheEnd(*app);
  EXPECT_EQ(app->runtime().activeScene().name(), next) << "the clear leads to the next level";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt", 0), buildIndex + 1);
  EXPECT_EQ(ScoreScript::scoreValue, solution.score) << "the replay scores what the solver saw";
  EXPECT_TRUE(log.At(engine::LogLevel::Error).empty()) << log.At(engine::LogLevel::Error).front();
}

TEST_P(LevelSceneTest, TwoReplaysOfItsSolutionAreTheSameFrameForFrame) {
  LevelSolution solution;
  ASSERT_TRUE(Solution(solution)) << SolutionFile();
  // The application is local to the lambda, so the first run is gone before the second starts. Its
  // report is read while it still lives.
  auto trace = [&] {
    std::vector<std::string> frames;
    auto app = Start(solution.seed, SolutionFile().string());
    PlayToTheEnd(*app, [&](engine::Application& a) {
      // Where everything is and the score, each frame; the full report at the end.
      std::string frame = std::to_string(ScoreScript::scoreValue);
      for (const auto& go : a.runtime().activeScene().objects()) {
        const engine::Vector3 p = go->transform().position();
        frame += " " + go->id + (go->activeSelf() ? "+" : "-") + std::to_string(p.x) + "," + std::to_string(p.y);
      }
      frames.push_back(std::move(frame));
    });
    frames.push_back(app->Report().dump());
    return frames;
  };
  const auto first = trace();
  const auto second = trace();
  // Equal lengths are required first, so that indexing the second trace is valid. The last entry
  // is the report, not a frame.
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSceneTest, ::testing::ValuesIn(LevelsWithFiles()),
                         [](const ::testing::TestParamInfo<std::string>& level) { return level.param; });
// With no level files the list is empty, and the test library would report the suite as a failure
// without this.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelSceneTest);

}  // namespace
}  // namespace vantor::testing
