/*
 * Checks scene loading against real files: by name, by index, deferred, asynchronous and failing.
 * Each test gets its own temporary content folder and a Harness reading from it. A scene holds one
 * object whose Probe writes its label into the shared Moments list, so the tests can tell from
 * names, look-ups and recorded moments which scene is alive and in what order things happened.
 */
#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantor::testing {
namespace {

/// A content tree of three small scenes in a temporary folder.
class SceneManagerTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder name, so tests of this fixture do not overwrite or
  // delete each other's content.
  static std::filesystem::path MakeContent() {
    auto dir = std::filesystem::temp_directory_path() /
               ("vantor-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    // The position in this list is the build index, so 2 means Third. Missing is listed but gets
    // no file, which is what the failure test needs.
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["First", "Second", "Third", "Missing"]})";
    for (const char* name : {"First", "Second", "Third"}) {
      // Scene, object and Probe label all carry the same name, so Find("First") and the moment
      // "First.OnDestroy" both point to scene First.
      std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
          << R"({"name": ")" << name << R"(", "objects": [{"id": "marker", "name": ")" << name
          << R"(", "components": [{"type": "Probe", "label": ")" << name << R"("}]}]})";
    }
    return dir;
  }
  // The scene files name the component type "Probe", so it is registered before a test loads one.
  void SetUp() override { Probe::Register(); }
  void TearDown() override { std::filesystem::remove_all(content_); }

  // Declared before h, whose options read this path; the other way round the harness would be
  // given a path not yet constructed.
  std::filesystem::path content_ = MakeContent();
  Harness h{Harness::Options{content_.string(), {}, 1}};
};

TEST_F(SceneManagerTest, LoadsByNameAndIndexAtTheEndOfTheFrame) {
  ASSERT_TRUE(h.LoadScene("First"));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
  engine::SceneManager::LoadScene(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "First") << "a load waits for the end of the frame";
  h.Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Third");
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_NE(h.Find("Third"), nullptr);
  EXPECT_EQ(h.Find("First"), nullptr);
}

TEST_F(SceneManagerTest, TheLatestRequestOfAFrameWins) {
  ASSERT_TRUE(h.LoadScene("First"));
  engine::SceneManager::LoadScene("Third");
  engine::SceneManager::LoadScene("Second");
  h.Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Second");
  // A further frame shows that the earlier request for Third was dropped and not merely put off.
  h.Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Second");
}

TEST_F(SceneManagerTest, AMissingSceneFileIsOneErrorAndTheCurrentSceneGoesOn) {
  ASSERT_TRUE(h.LoadScene("First"));
  engine::SceneManager::LoadScene("Missing");
  h.Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "First");
  ASSERT_EQ(h.log.At(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(h.log.At(engine::LogLevel::Error)[0].find("Missing"), std::string::npos);
  EXPECT_NE(h.Find("First"), nullptr);
}

TEST_F(SceneManagerTest, SurvivorsLiveOnAndAreFoundByLookUps) {
  ASSERT_TRUE(h.LoadScene("First"));
  engine::GameObject* keeper = h.Find("First");
  engine::DontDestroyOnLoad(keeper);
  // Cleared after the first load, so that what is searched below was recorded during the change of
  // scene or later.
  Moments().clear();
  engine::SceneManager::LoadScene("Second");
  h.Frames(1);
  engine::Ref<engine::GameObject> ref(keeper);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(std::find(Moments().begin(), Moments().end(), "First.OnDestroy") == Moments().end());
  // Look-ups see the active scene first, then the survivors.
  auto probes = engine::FindObjectsOfType<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->label, "Second");
  EXPECT_EQ(probes[1]->label, "First");
  h.Frames(1);
  EXPECT_NE(std::find(Moments().begin(), Moments().end(), "First.Update"), Moments().end());
}

TEST_F(SceneManagerTest, LoadSceneAsyncTakesSeveralFramesAndWaitsForActivation) {
  ASSERT_TRUE(h.LoadScene("First"));
  auto op = engine::SceneManager::LoadSceneAsync("Third");
  // While activation is held back the load stops at progress 0.9 and the old scene stays active,
  // however many frames pass.
  op->allowSceneActivation = false;
  h.Frames(3);
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "First");
  // The permission takes effect in the next frame, which both swaps the scene and sets isDone.
  op->allowSceneActivation = true;
  h.Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Third");
}

TEST_F(SceneManagerTest, LoadingEndsEveryObjectOfTheOldScene) {
  ASSERT_TRUE(h.LoadScene("First"));
  h.Frames(1);
  Moments().clear();
  engine::SceneManager::LoadScene("Second");
  h.Frames(1);
  const auto& m = Moments();
  auto destroyed = std::find(m.begin(), m.end(), "First.OnDestroy");
  auto awake = std::find(m.begin(), m.end(), "Second.Awake");
  // Both moments must exist before they are compared: a missing one would be end() and could make
  // the order look right.
  ASSERT_NE(destroyed, m.end());
  ASSERT_NE(awake, m.end());
  EXPECT_LT(destroyed, awake) << "the old scene goes before the new one wakes";
}

}  // namespace
}  // namespace vantor::testing
