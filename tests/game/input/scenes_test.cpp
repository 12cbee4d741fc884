/*
 * Runs two authored scenes as a player would and checks what they show. The first feeds joystick
 * events and follows the colors and stick position of both pad layouts. The second clicks each
 * generator button and compares the settings file with the status text. It works on a temporary
 * project, so the real settings file stays untouched.
 */
#include "engine/input/axis_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/input/controller_view.h"
#include "tests/game/input/input_fixtures.h"

#include <gtest/gtest.h>

namespace vantor::testing {
namespace {

// Exact comparison is enough when a view assigns one of its own colors unchanged.
bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(ControllerTestScene, ShowsJoystickOneLiveInBothLayouts) {
  Harness h{GameOptions()};
  PlugPad(h, 1);
  h.Frames(1);
  ASSERT_TRUE(h.LoadScene("ControllerTest"));
  h.Frames(1);
  auto& xbox = *h.Find("xboxView")->GetComponent<ControllerView>();
  auto& ps4 = *h.Find("ps4View")->GetComponent<ControllerView>();
  ASSERT_EQ(xbox.buttons.size(), 10u);
  ASSERT_EQ(ps4.buttons.size(), 14u);
  EXPECT_EQ(h.Find("counter")->GetComponent<engine::TextMesh>()->text, "1 player is connected.");

  // Taken before the axis moves, because the stick is drawn as an offset from wherever the scene
  // placed it.
  const engine::Vector3 rest = xbox.leftStick->localPosition();
  h.JoystickButton(1, 3, true);
  MoveAxis(h, 1, 0, 1.0f);
  h.Frames(1);
  // Raw button 3 is Y in one layout and Triangle in the other, so one press lights index 3 in both
  // views; index 2 shows that its neighbor stays ready.
  EXPECT_TRUE(SameColor(xbox.buttons[3]->color, xbox.pressedColor));
  EXPECT_TRUE(SameColor(ps4.buttons[3]->color, ps4.pressedColor));
  EXPECT_TRUE(SameColor(xbox.buttons[2]->color, xbox.readyColor));
  // An axis at 1 moves the stick by the full stickRange.
  EXPECT_FLOAT_EQ(xbox.leftStick->localPosition().x, rest.x + xbox.stickRange);
  h.Frames(1);
  EXPECT_TRUE(SameColor(xbox.buttons[3]->color, xbox.holdingColor));
  h.JoystickButton(1, 3, false);
  h.Frames(1);
  EXPECT_TRUE(SameColor(ps4.buttons[3]->color, ps4.releasedColor));
}

TEST(DevToolsScene, EachButtonRunsItsGeneratorOperation) {
  struct Case {
    std::string button;
    engine::Vector2 at;
    size_t blocks;
    std::string operation;
  };
  for (const Case& c :
       {Case{"xboxButton", {0, 1.6f}, 72, "GenerateXBOXAxes"}, Case{"ps4Button", {0, 0}, 32, "GeneratePS4Axes"},
        Case{"templateButton", {0, -1.6f}, 1, "GenerateMoreAxes"}}) {
    TempDir dir;
    // Tests the shipped scene but from a copy, since the generator writes to the ProjectSettings
    // beside the content directory.
    WriteFile(dir / "content/scenes/DevTools.json", ReadFile(VANTOR_SOURCE_DIR "/content/scenes/DevTools.json"));
    WriteFile(dir / "content/scenes/build.json", R"({"scenes": ["DevTools"]})");
    // It has no axes of its own, so the parsed count equals the number of appended blocks.
    const std::string header = "InputManager:\n  m_Axes:\n";
    const std::filesystem::path settings = dir / "ProjectSettings/InputManager.asset";
    WriteFile(settings, header);

    Harness h{GameOptions((dir / "content").string())};
    ASSERT_TRUE(h.LoadScene("DevTools"));
    h.Frames(1);
    h.PointerDown(c.at);
    // Press and release get a frame each, so the button sees them as two separate steps of a
    // click.
    h.Frames(1);
    h.PointerUp();
    h.Frames(1);

    std::vector<std::string> errors;
    const auto parsed = engine::AxisSettings::Parse(ReadFile(settings), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(parsed.axes().size(), c.blocks) << c.button;
    EXPECT_EQ(h.Find("status")->GetComponent<engine::TextMesh>()->text, "InputAxisGenerator." + c.operation +
                                                                            ": appended " + std::to_string(c.blocks) +
                                                                            " axis blocks to " + settings.string());
  }
}

}  // namespace
}  // namespace vantor::testing
