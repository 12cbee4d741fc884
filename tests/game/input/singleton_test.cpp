/*
 * Checks the single-instance rule on a small probe component: the first instance is kept, a later
 * one destroys its own object, and instance() makes an object when there is none. The instance
 * pointer and the verbose flag are static, so they carry over between scenes and tests. Scenes
 * come from JSON text, and a frame is run after a destruction before its result is checked.
 */
#include "game/input/singleton.h"
#include "engine/core/scene_manager.h"
#include "engine/serial/type_registry.h"
#include "tests/game/input/input_fixtures.h"

#include <gtest/gtest.h>

/// A component with a single access point, as scenes would author one.
class SingletonProbe : public Singleton<SingletonProbe> {
 public:
  int awakeCount = 0;
  void Awake() override {
    // The base class must run first: it is what registers this instance or marks it as a
    // duplicate.
    Singleton::Awake();
    ++awakeCount;
  }
};

namespace vantor::testing {
namespace {

class SingletonTest : public ::testing::Test {
 protected:
  SingletonTest() {
    // Scene text names components by type, so the probe has to be registered before a test loads
    // one.
    auto type = engine::TypeRegistry::Instance().Add<SingletonProbe, engine::Behaviour>("SingletonProbe");
    Singleton<SingletonProbe>::Reflect(type);
  }
  // Static, so a test that turned it on would make later ones log too.
  ~SingletonTest() override { Singleton<SingletonProbe>::verbose = false; }

  bool AnySingletonLine() const {
    for (const auto& line : h.log.lines)
      if (line.text.find("SingleAccessPoint") != std::string::npos) return true;
    return false;
  }

  Harness h{GameOptions()};
};

TEST_F(SingletonTest, ALaterInstanceDestroysItsOwnObject) {
  // The quiet pass comes first and the log is cleared after each, so lines from one pass cannot
  // affect the other.
  for (bool verbose : {false, true}) {
    Singleton<SingletonProbe>::verbose = verbose;
    ASSERT_TRUE(h.LoadText(R"({"objects": [
        {"id": "first", "name": "First", "components": [{"type": "SingletonProbe"}]},
        {"id": "second", "name": "Second", "components": [{"type": "SingletonProbe"}]}]})"));
    SingletonProbe* first = h.Find("first")->GetComponent<SingletonProbe>();
    EXPECT_EQ(SingletonProbe::instance(), first);
    // The duplicate's object is gone only after this frame.
    h.Frames(1);
    EXPECT_EQ(h.Find("second"), nullptr) << "verbose " << verbose;
    ASSERT_NE(h.Find("first"), nullptr);
    EXPECT_EQ(SingletonProbe::instance(), first);
    if (verbose) {
      EXPECT_TRUE(h.log.Contains(engine::LogLevel::Info, "SingleAccessPoint instance found SingletonProbe"));
      EXPECT_TRUE(
          h.log.Contains(engine::LogLevel::Info, "SingleAccessPoint, Destroy duplicate instance Second of First"));
    } else {
      EXPECT_FALSE(AnySingletonLine());
    }
    h.log.Clear();
  }
}

TEST_F(SingletonTest, InstanceCreatesAnObjectNamedAfterTheTypeWhenTheSceneHasNone) {
  EXPECT_FALSE(SingletonProbe::isInstanceAlive());
  SingletonProbe* made = SingletonProbe::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name, "SingletonProbe");
  // Creation through instance() must wake the component once, not a second time by hand.
  EXPECT_EQ(made->awakeCount, 1);
  EXPECT_TRUE(SingletonProbe::isInstanceAlive());
  EXPECT_EQ(SingletonProbe::instance(), made);
  EXPECT_EQ(h.scene().objects().size(), 1u);
}

TEST_F(SingletonTest, ADestroyedInstanceIsNoneAndTheNextLookupFindsOrMakesAnother) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [{"id": "only", "components": [{"type": "SingletonProbe"}]}]})"));
  ASSERT_TRUE(SingletonProbe::isInstanceAlive());
  engine::Destroy(h.Find("only"));
  h.Frames(1);
  EXPECT_FALSE(SingletonProbe::isInstanceAlive());
  // The authored object had no name, so this name shows that a new object was made.
  EXPECT_EQ(SingletonProbe::instance()->gameObject().name, "SingletonProbe");
}

TEST_F(SingletonTest, KeepAliveDecidesWhetherTheInstanceSurvivesASceneLoad) {
  for (bool keepAlive : {false, true}) {
    ASSERT_TRUE(h.LoadText(std::string(R"({"objects": [{"id": "kept", "components": [
        {"type": "SingletonProbe", "keepAlive": )") +
                           (keepAlive ? "true" : "false") + "}]}]}"));
    // Loading an empty scene replaces the first one; only an object marked to be kept can still be
    // found.
    ASSERT_TRUE(h.LoadText(R"({"objects": []})"));
    h.Frames(1);
    EXPECT_EQ(SingletonProbe::isInstanceAlive(), keepAlive);
    EXPECT_EQ(h.Find("kept") != nullptr, keepAlive);
    // The survivor would outlast any further load, so it is destroyed by hand to leave no instance
    // behind.
    if (keepAlive) engine::Destroy(h.Find("kept"));
    h.Frames(1);
  }
}

}  // namespace
}  // namespace vantor::testing
