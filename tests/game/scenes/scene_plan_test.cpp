// The scene plan against the build list the engine loads scenes by.

#include "game/scenes/scene_plan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Parsing runs with exceptions turned off, so a missing or malformed file gives a discarded
// document and then an empty list. The size checks in the tests then fail cleanly before any entry
// is indexed.
std::vector<std::string> BuildList() {
  std::ifstream in(VANTOR_SOURCE_DIR "/content/scenes/build.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes")) return {};
  return doc["scenes"].get<std::vector<std::string>>();
}

TEST(ScenePlanTest, EveryNamedSceneSitsAtItsBuildIndex) {
  const std::vector<std::string> scenes = BuildList();
  ASSERT_EQ(scenes.size(), static_cast<size_t>(ScenePlan::kSceneCount));
  // The index is checked against the list's size first, because reading past the end of the vector
  // would be undefined.
  for (const ScenePlan::Entry& e : ScenePlan::kNamed) {
    ASSERT_LT(e.buildIndex, static_cast<int>(scenes.size())) << e.name;
    EXPECT_EQ(scenes[static_cast<size_t>(e.buildIndex)], e.name) << "build index " << e.buildIndex;
  }
  EXPECT_EQ(scenes[ScenePlan::kMenu], ScenePlan::kMenuName);
}

TEST(ScenePlanTest, LevelNSitsAtNPlusTwo) {
  const std::vector<std::string> scenes = BuildList();
  ASSERT_EQ(scenes.size(), static_cast<size_t>(ScenePlan::kSceneCount));
  // Level and LevelOf must undo each other over the whole range: level 1 sits at index 3 and level
  // 72 at index 74, the last level's index.
  for (int n = 1; n <= ScenePlan::kLevelCount; ++n) {
    EXPECT_EQ(ScenePlan::Level(n), n + 2);
    EXPECT_EQ(ScenePlan::LevelOf(ScenePlan::Level(n)), n);
    EXPECT_TRUE(ScenePlan::IsLevel(ScenePlan::Level(n)));
    EXPECT_EQ(scenes[static_cast<size_t>(ScenePlan::Level(n))], "Level" + std::to_string(n));
  }
  EXPECT_EQ(ScenePlan::kLastLevel, 74);
  for (int outside : {ScenePlan::kLevelSelect, ScenePlan::kCredits}) EXPECT_FALSE(ScenePlan::IsLevel(outside));
}

}  // namespace
