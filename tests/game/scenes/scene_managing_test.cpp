// Button-bound scene loads by build index.

#include "game/scenes/scene_managing.h"
#include "engine/ui/button.h"
#include "game/scenes/scene_plan.h"
#include "tests/game/scenes/scenes_fixture.h"

namespace vantor::testing {
namespace {

using SceneManagingTest = ScenesTest;

// The "arg" of the button's binding is handed to ChangeScene as the build index: 4 is level 2,
// since level n sits at n + 2. A scene loaded from text has the index -1, which shows that the
// press alone has not changed the scene yet.
TEST_F(SceneManagingTest, AButtonLoadsTheBuildIndexItNames) {
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [
    {"id": "flow", "components": [{"type": "SceneManaging"}]},
    {"id": "button", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick":
      {"target": "flow", "component": "SceneManaging", "method": "ChangeScene", "arg": 4}}]}]})"));
  h->Frames(1);
  Get<engine::Button>("button").Press();
  EXPECT_EQ(ActiveIndex(), -1) << "the load waits for the end of the frame";
  h->Frames(1);
  EXPECT_EQ(ActiveIndex(), ScenePlan::Level(2));
  EXPECT_EQ(ActiveName(), "Level2");
}

// The flag is read before and after the call, so it must be QuitGame that sets it.
TEST_F(SceneManagingTest, QuitEndsTheApplication) {
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [{"id": "flow", "components": [{"type": "SceneManaging"}]}]})"));
  h->Frames(1);
  EXPECT_FALSE(h->app().ShouldStop());
  Get<SceneManaging>("flow").QuitGame();
  EXPECT_TRUE(h->app().ShouldStop());
}

}  // namespace
}  // namespace vantor::testing
