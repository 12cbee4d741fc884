/*
 * Tests the level solver from its parts up to a stored solution: reading a level's birds, turning
 * shots into timed pointer events, running one trial, searching, and replaying in a full
 * application. Most tests play the tiny level of the fixture, where a flat full pull is known to
 * clear, so results can be checked against fixed numbers. The later tests rest on determinism: the
 * same events and seed must give the same outcome.
 */
#include "tools/solve/level_search.h"
#include "engine/app/application.h"
#include "game/game_types.h"
#include "game/level/score_script.h"
#include "tests/tools/solve/solve_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantor::testing {
namespace {

using solve::Shot;

// The members are built in the order they are declared, and `trial` needs the paths of the two
// before it.
class LevelSearchTest : public ::testing::Test {
 protected:
  SolveFixture fixture;
  std::filesystem::path data = fixture.content() / "data";
  solve::LevelTrial trial{fixture.content(), data};

  // Inspects the level anew to plan the events, and ends the trial when the last shot has settled.
  // `shots` must not be empty, as its last index is size() - 1.
  solve::TrialSpec Spec(const std::vector<Shot>& shots, unsigned seed = 1) {
    const solve::ShotPlan plan(trial.Inspect("Level1").birds);
    return {"Level1", seed, plan.Events(shots), plan.SettledTime(shots.size() - 1)};
  }
};

TEST_F(LevelSearchTest, InspectFollowsTheBirdChainFromTheActiveBird) {
  struct Case {
    std::filesystem::path content;
    std::vector<std::string> birds;
    int monsters;
  };
  // The fixture has a single bird; the game's own Level1 has a chain of three, whose order is
  // checked as well as its length.
  for (const Case& c :
       {Case{fixture.content(), {"bird"}, 1}, Case{VANTOR_SOURCE_DIR "/content", {"bird1", "bird2", "bird3"}, 2}}) {
    const solve::LevelInfo info = solve::LevelTrial(c.content, data).Inspect("Level1");
    ASSERT_TRUE(info.loaded) << c.content;
    // The same in both trees, because the fixture copies the game's build list.
    EXPECT_EQ(info.buildIndex, 3);
    std::vector<std::string> ids;
    for (const auto& b : info.birds) ids.push_back(b.id);
    EXPECT_EQ(ids, c.birds) << c.content;
    EXPECT_EQ(info.monsters, c.monsters) << c.content;
  }
  const solve::LevelInfo info = trial.Inspect("Level1");
  EXPECT_EQ(info.birds[0].kind, solve::BirdKind::Pivot);
  EXPECT_EQ(info.birds[0].rest, engine::Vector2(-6, -2));
  EXPECT_FLOAT_EQ(info.birds[0].fullPull, 2);
  // An unknown level is reported through `loaded` and not by an exception.
  EXPECT_FALSE(trial.Inspect("Level404").loaded);
}

TEST_F(LevelSearchTest, ThePlanPullsEachBirdBackAgainstItsFlightAndWaitsForTheHandOver) {
  // Both birds rest at (-6, -2), but their full pulls are 2 and 9, so a mix-up of the slots would
  // show in the release points.
  solve::BirdSlot pivot{"a", solve::BirdKind::Pivot, {-6, -2}, 2, 5.5f};
  solve::BirdSlot pulled{"b", solve::BirdKind::Pull, {-6, -2}, 9, 5};
  const solve::ShotPlan plan({pivot, pulled});
  // The pull goes against the flight: at 0 degrees and full power the bird is drawn 2 to the left,
  // from x = -6 to -8.
  const engine::Vector2 flat = plan.ReleasePoint(0, {0, 1});
  EXPECT_NEAR(flat.x, -8, 1e-5);
  EXPECT_NEAR(flat.y, -2, 1e-5);
  // Straight up at half power means half of 9 downwards: y = -2 - 4.5 = -6.5. The looser tolerance
  // allows for the rounded cosine of 90 degrees.
  const engine::Vector2 lob = plan.ReleasePoint(1, {90, 0.5f});
  EXPECT_NEAR(lob.x, -6, 1e-4);
  EXPECT_NEAR(lob.y, -6.5, 1e-4);
  EXPECT_GT(plan.PressTime(1), plan.ReleaseTime(0) + pivot.resetDelay) << "the next bird is pressed once it is there";
  const nlohmann::json events = plan.Events({{0, 1}, {90, 0.5f}});
  // Each shot takes one press, `kDragFrames` moves and one release, so index `kDragFrames` is the
  // last move of the first shot and must lie on its release point.
  ASSERT_EQ(events.size(), 2u * (solve::ShotPlan::kDragFrames + 2));
  EXPECT_EQ(events.front()["pointer"], "down");
  EXPECT_EQ(events.front()["world"], nlohmann::json({-6.0f, -2.0f}));
  EXPECT_EQ(events[solve::ShotPlan::kDragFrames]["world"], nlohmann::json({flat.x, flat.y}));
  EXPECT_EQ(events.back()["pointer"], "up");
  // Strictly rising times, also across the change from the first shot to the second.
  for (size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i]["t"], events[i - 1]["t"]);
}

TEST_F(LevelSearchTest, TheKnownFlatShotClearsAndAShotStraightUpDoesNot) {
  const solve::TrialResult hit = trial.Run(Spec({{0, 1}}));
  EXPECT_TRUE(hit.cleared);
  EXPECT_EQ(hit.endScene, "Level2");
  // One more than the build index 3 of Level1, so the progress has moved on to the next level.
  EXPECT_EQ(hit.levelAt, 4);
  EXPECT_EQ(hit.monstersLeft, 0);
  EXPECT_GT(hit.health, 0);
  EXPECT_FLOAT_EQ(hit.health, 100) << "the monster's 8 health points outweigh the strike's 1.4";
  EXPECT_GE(hit.score, 40275 + 101);
  // The same power straight up misses the monster, so the level neither clears nor changes scene.
  const solve::TrialResult miss = trial.Run(Spec({{90, 1}}));
  EXPECT_FALSE(miss.cleared);
  EXPECT_FALSE(miss.gameOver);
  EXPECT_EQ(miss.endScene, "Level1");
  EXPECT_EQ(miss.monstersLeft, 1);
  // -1 marks a trial without a clear, as 0 could be read as a time.
  EXPECT_EQ(miss.clearTime, -1);
}

TEST_F(LevelSearchTest, TheSearchFindsAOneBirdClearThatHoldsOverSeedsAndReplays) {
  solve::TrialPool pool(2, fixture.content());
  solve::SearchOptions options;
  options.seeds = 2;
  options.beam = 1;
  options.randomTrials = 8;
  options.finalists = 2;
  size_t reports = 0;
  // Counts the progress calls, to be compared with the number of trials below.
  solve::LevelSearch search(pool, options, [&](const std::string&, size_t, size_t) { ++reports; });
  const solve::LevelReport report = search.Solve("Level1");
  ASSERT_TRUE(report.solved);
  EXPECT_EQ(report.birdsOffered, 1);
  EXPECT_EQ(report.shots.size(), 1u);
  // Equal to `options.seeds`: the solution held for every seed that was asked for.
  EXPECT_EQ(report.seedsHeld, 2);
  EXPECT_TRUE(report.done());
  EXPECT_GE(report.randomShare, 0);
  EXPECT_LE(report.randomShare, 1);
  // More than the 8 random trials alone, so the search itself has run trials as well.
  EXPECT_GT(report.trials, 8);
  EXPECT_EQ(reports, static_cast<size_t>(report.trials)) << "progress hears of every replay";
  // A shot the search ranks best is one a replay from the load clears too.
  const solve::TrialResult replay = trial.Run(Spec(report.shots));
  EXPECT_TRUE(replay.cleared);
  // The replay uses the default seed 1, and its score must match the reported one exactly.
  EXPECT_EQ(replay.score, report.score);
  EXPECT_FLOAT_EQ(replay.health, report.health);
}

TEST_F(LevelSearchTest, AStoredSolutionReplaysToTheSameReportFrameForFrame) {
  LevelSolution solution;
  solution.level = "Level1";
  solution.shots = {{0, 1}};
  solution.events = solve::ShotPlan(trial.Inspect("Level1").birds).Events(solution.shots);
  const auto file = fixture.content() / "solution.json";
  // The temporary stream closes with this statement, so the script is complete before an
  // application reads it.
  std::ofstream(file) << ToJson(solution).dump();

  // Plays the stored script in a new application and keeps the report of each frame as text. Both
  // runs use the same seed but separate data directories, so nothing saved by the first can change
  // the second.
  auto run = [&](const std::string& dir) {
    std::vector<std::string> frames;
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Level1";
    options.seed = 7;
    options.content = fixture.content().string();
    options.dataDir = (fixture.content() / dir).string();
    options.inputScript = file.string();
    // The score is static and outlives an application. It is cleared before the run so both start
    // alike, and again afterwards so nothing carries over to other tests.
    ScoreScript::scoreValue = 0;
    engine::Application app(options, game::Hooks());
    EXPECT_TRUE(app.Start());
    // Ends when the level changes, or after 240 frames if it never does.
    for (int i = 0; i < 240 && app.runtime().activeScene().name() == "Level1"; ++i) {
      app.Frame();
      frames.push_back(app.Report().dump());
    }
    ScoreScript::scoreValue = 0;
    return frames;
  };
  const auto first = run("a");
  const auto second = run("b");
  ASSERT_EQ(first.size(), second.size());
  // Two runs that stopped at once would also be equal, so a minimum length is required before
  // comparing.
  ASSERT_GT(first.size(), 60u);
  // Stops at the first frame that differs, as those after it would mostly repeat the same
  // difference.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
  EXPECT_NE(first.front(), first.back()) << "the replay did move things";
}

}  // namespace
}  // namespace vantor::testing
