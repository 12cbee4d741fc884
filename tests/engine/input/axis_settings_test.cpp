/*
 * Checks the input axes from settings text to the values a game reads. AxisSettings::Parse turns
 * blocks of text into axis records and error lines, InputAxes::Load takes the records, and
 * InputAxes::Update moves the axes from an InputState. Events queued on that state count once
 * BeginFrame has run, so the tests go Queue, BeginFrame, Update and then read. The last tests go
 * through the static Input functions and a Harness instead, with the project's own settings file
 * and the InputGate.
 */
#include "engine/input/axis_settings.h"
#include "engine/input/input.h"
#include "engine/input/input_axes.h"
#include "engine/input/input_gate.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace engine {
namespace {

/// One block in the exact form the axis generator writes.
std::string Block(const std::string& name, const std::string& neg, const std::string& pos, const std::string& altNeg,
                  const std::string& altPos, const std::string& gravity, const std::string& dead,
                  const std::string& sensitivity, int snap, int invert, int type, int axis, int joyNum) {
  // Writes exactly 16 lines, and the line numbers expected below depend on that. The decimal
  // fields are passed as text so that a test can hand in a malformed one such as "0,2".
  std::ostringstream out;
  out << "  - serializedVersion: 3\n"
      << "    m_Name: " << name << "\n"
      << "    descriptiveName: \n"
      << "    descriptiveNegativeName: \n"
      << "    negativeButton: " << neg << "\n"
      << "    positiveButton: " << pos << "\n"
      << "    altNegativeButton: " << altNeg << "\n"
      << "    altPositiveButton: " << altPos << "\n"
      << "    gravity: " << gravity << "\n"
      << "    dead: " << dead << "\n"
      << "    sensitivity: " << sensitivity << "\n"
      << "    snap: " << snap << "\n"
      << "    invert: " << invert << "\n"
      << "    type: " << type << "\n"
      << "    axis: " << axis << "\n"
      << "    joyNum: " << joyNum << "\n";
  return out.str();
}

const char* kHeader = "%YAML 1.1\nInputManager:\n  m_ObjectHideFlags: 0\n  m_Axes:\n";

// VANTOR_SOURCE_DIR is a macro that the build has to define.
std::filesystem::path ShippedFile() {
  return std::filesystem::path(VANTOR_SOURCE_DIR) / "ProjectSettings" / "InputManager.asset";
}

TEST(AxisSettings, ReadsEachFieldOfTheBlocks) {
  const std::string text = std::string(kHeader) +
                           Block("Fire1", "", "left ctrl", "", "mouse 0", "1000", "0.001", "1000", 0, 0, 0, 0, 0) +
                           Block("LeftStickY4", "", "", "", "", "0", "0.2", "1", 1, 1, 2, 1, 4) +
                           Block("Mouse X", "", "", "", "", "0", "0", "0.1", 0, 0, 1, 0, 0);
  std::vector<std::string> errors;
  const AxisSettings settings = AxisSettings::Parse(text, errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(settings.axes().size(), 3u);

  struct Expected {
    const char* name;
    const char* positive;
    const char* altPositive;
    float gravity, dead, sensitivity;
    bool snap, invert;
    InputAxis::Type type;
    // The line is that of the block's first line: 5 after the header, then 5 + 16 = 21 and 21 + 16
    // = 37.
    int axis, joyNum, line;
  };
  const Expected expected[] = {
      {"Fire1", "left ctrl", "mouse 0", 1000, 0.001f, 1000, false, false, InputAxis::Type::KeyOrMouseButton, 0, 0, 5},
      {"LeftStickY4", "", "", 0, 0.2f, 1, true, true, InputAxis::Type::JoystickAxis, 1, 4, 21},
      {"Mouse X", "", "", 0, 0, 0.1f, false, false, InputAxis::Type::MouseMovement, 0, 0, 37},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const InputAxis& a = settings.axes()[i];
    const Expected& e = expected[i];
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.positiveButton, e.positive);
    EXPECT_EQ(a.altPositiveButton, e.altPositive);
    EXPECT_FLOAT_EQ(a.gravity, e.gravity) << e.name;
    EXPECT_FLOAT_EQ(a.dead, e.dead) << e.name;
    EXPECT_FLOAT_EQ(a.sensitivity, e.sensitivity) << e.name;
    EXPECT_EQ(a.snap, e.snap) << e.name;
    EXPECT_EQ(a.invert, e.invert) << e.name;
    EXPECT_EQ(a.type, e.type) << e.name;
    EXPECT_EQ(a.axis, e.axis) << e.name;
    EXPECT_EQ(a.joyNum, e.joyNum) << e.name;
    EXPECT_EQ(a.line, e.line) << e.name;
  }
}

TEST(AxisSettings, ABadBlockIsNamedByLineAndTheOthersStillCount) {
  struct Case {
    std::string bad;
    std::string error;
  };
  std::string missingLine = Block("Broken", "", "", "", "", "0", "0.2", "1", 1, 0, 2, 0, 1);
  missingLine.erase(missingLine.find("    gravity"), std::string("    gravity: 0\n").size());
  // An error's line is 22 plus the field's offset in the block: name 1, gravity 8, dead 9, snap
  // 11, type 13. A missing field is reported where it was expected, together with the line where
  // its block starts.
  const Case cases[] = {
      {Block("Broken", "", "", "", "", "0", "0,2", "1", 1, 0, 2, 0, 1), "line 31: dead must be a number of 0 or more"},
      {Block("Broken", "", "", "", "", "0", "0.2", "1", 2, 0, 2, 0, 1), "line 33: snap must be 0 or 1"},
      {Block("Broken", "", "", "", "", "0", "0.2", "1", 1, 0, 3, 0, 1),
       "line 35: type must be 0 (key or mouse button), 1 (mouse movement) or 2 (joystick axis)"},
      {missingLine, "line 30: expected \"gravity:\" in the axis block of line 22"},
      {Block("", "", "", "", "", "0", "0.2", "1", 1, 0, 2, 0, 1), "line 23: an axis needs a name"},
  };
  for (const Case& c : cases) {
    // Header 4 lines, "Before" 5-20, a blank line 21, the bad block from 22.
    const std::string text = std::string(kHeader) + Block("Before", "", "", "", "", "0", "0.2", "1", 1, 0, 2, 0, 1) +
                             "\n" + c.bad + Block("After", "", "", "", "", "0", "0.2", "1", 1, 0, 2, 0, 1);
    std::vector<std::string> errors;
    const AxisSettings settings = AxisSettings::Parse(text, errors);
    // One error per bad block: the reader gives up on that block at its first fault and picks up
    // again at the next one, so After is still read.
    ASSERT_EQ(errors.size(), 1u) << c.error;
    EXPECT_EQ(errors[0], c.error);
    ASSERT_EQ(settings.axes().size(), 2u) << c.error;
    EXPECT_EQ(settings.axes()[0].name, "Before");
    EXPECT_EQ(settings.axes()[1].name, "After");
  }
}

TEST(AxisSettings, ATruncatedLastBlockIsAnError) {
  std::string text = std::string(kHeader) + Block("Cut", "", "", "", "", "0", "0.2", "1", 1, 0, 2, 0, 1);
  // Cuts at the start of the type line, which leaves the 13 lines from serializedVersion to
  // invert.
  text.resize(text.find("    type:"));
  std::vector<std::string> errors;
  EXPECT_TRUE(AxisSettings::Parse(text, errors).axes().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "line 5: the axis block ends after 13 of its 16 lines");
}

TEST(AxisSettings, TheShippedFileHasTheDesktopAxesAndEveryPadAxis) {
  std::vector<std::string> errors;
  const AxisSettings settings = AxisSettings::Load(ShippedFile(), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  InputAxes axes;
  axes.Load(settings);
  for (const char* name :
       {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Submit", "Cancel"})
    EXPECT_TRUE(axes.Has(name)) << name;
  // These axes come once for each of eight joysticks, with the joystick number at the end of the
  // name; the next group has only four.
  for (const char* base : {"LeftStickX", "LeftStickY", "RightStickX", "RightStickY", "DPadX", "DPadY", "LeftTrigger",
                           "RightTrigger", "DualTrigger"})
    for (int j = 1; j <= 8; ++j) EXPECT_TRUE(axes.Has(base + std::to_string(j))) << base << j;
  for (const char* base :
       {"LeftAnalogX", "LeftAnalogY", "RightAnalogX", "RightAnalogY", "ArrowKeysX", "ArrowKeysY", "L2Axis", "R2Axis"})
    for (int j = 1; j <= 4; ++j) EXPECT_TRUE(axes.Has(base + std::to_string(j))) << base << j;
  // The other side of the limit: this group ends at 4.
  EXPECT_FALSE(axes.Has("LeftAnalogX5"));
}

// Pad buttons go through here as well, under names such as "joystick 2 button 0".
InputEvent Key(bool down, const std::string& name) {
  InputEvent e{};
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.key = name;
  return e;
}

TEST(InputAxes, KeyAxesMoveBySensitivityAndReturnByGravity) {
  std::vector<std::string> errors;
  InputAxes axes;
  axes.Load(
      AxisSettings::Parse(Block("Horizontal", "left", "right", "a", "d", "3", "0.001", "3", 1, 0, 0, 0, 0), errors));
  InputState state;
  state.Queue(Key(true, "d"));
  state.BeginFrame();
  // Sensitivity 3 over 0.1 s gives 0.3, while the raw value is at 1 from the first update.
  axes.Update(state, 0.1f);
  EXPECT_NEAR(axes.GetAxis("Horizontal"), 0.3f, 1e-5);
  EXPECT_EQ(axes.GetAxisRaw("Horizontal"), 1);
  // The key is still held, so without the cap this would reach 0.3 + 5 * 0.3 = 1.8.
  for (int i = 0; i < 5; ++i) axes.Update(state, 0.1f);
  EXPECT_EQ(axes.GetAxis("Horizontal"), 1);  // capped at full deflection

  // Snap: the opposite key starts from 0, not from +1.
  state.Queue(Key(false, "d"));
  state.Queue(Key(true, "left"));
  state.BeginFrame();
  // From 0 the step is -3 * 0.1 = -0.3; without snap it would be 1 - 0.3 = 0.7.
  axes.Update(state, 0.1f);
  EXPECT_NEAR(axes.GetAxis("Horizontal"), -0.3f, 1e-5);

  state.Queue(Key(false, "left"));
  state.BeginFrame();
  // Gravity 3 over 0.05 s takes 0.15 off the deflection, from -0.3 to -0.15. The raw value ignores
  // gravity and is 0 at once.
  axes.Update(state, 0.05f);
  EXPECT_NEAR(axes.GetAxis("Horizontal"), -0.15f, 1e-5);
  EXPECT_EQ(axes.GetAxisRaw("Horizontal"), 0);
}

TEST(InputAxes, BlocksOfOneNameCombine) {
  std::vector<std::string> errors;
  // Fire1 is spread over two blocks, and Vertical has one block of keys and one inverted stick.
  // The pad entries name no joystick (no number in the button, joyNum 0), so the events of device
  // 2 below must reach them.
  const std::string text = Block("Fire1", "", "left ctrl", "", "mouse 0", "1000", "0.001", "1000", 0, 0, 0, 0, 0) +
                           Block("Fire1", "", "joystick button 0", "", "", "1000", "0.001", "1000", 0, 0, 0, 0, 0) +
                           Block("Vertical", "s", "w", "", "", "3", "0.001", "3", 1, 0, 0, 0, 0) +
                           Block("Vertical", "", "", "", "", "0", "0.2", "1", 0, 1, 2, 1, 0);
  InputAxes axes;
  axes.Load(AxisSettings::Parse(text, errors));
  ASSERT_TRUE(errors.empty());
  InputState state;
  InputEvent pad{};
  pad.kind = InputEvent::Kind::JoystickAdded;
  pad.device = 2;
  state.Queue(pad);
  state.Queue(Key(true, "joystick 2 button 0"));
  InputEvent stick{};
  stick.kind = InputEvent::Kind::JoystickAxis;
  stick.device = 2;
  stick.axis = 1;
  stick.value = -0.6f;  // pushed up: legacy pads read up as negative
  state.Queue(stick);
  state.BeginFrame();
  axes.Update(state, 1.0f / 60);
  EXPECT_TRUE(axes.GetButton(state, "Fire1"));
  EXPECT_TRUE(axes.GetButtonDown(state, "Fire1"));
  // Dead zone 0.2 cut out and stretched: (0.6 - 0.2) / 0.8, inverted.
  EXPECT_NEAR(axes.GetAxis("Vertical"), 0.5f, 1e-5);

  // A second button of the name does not press the name again.
  state.Queue(Key(true, "left ctrl"));
  state.BeginFrame();
  EXPECT_FALSE(axes.GetButtonDown(state, "Fire1"));
  // The pad button goes up while left ctrl is still held, so the name stays pressed. It is
  // released only when the last of its buttons is let go.
  state.Queue(Key(false, "joystick 2 button 0"));
  state.BeginFrame();
  EXPECT_FALSE(axes.GetButtonUp(state, "Fire1"));
  EXPECT_TRUE(axes.GetButton(state, "Fire1"));
  state.Queue(Key(false, "left ctrl"));
  state.BeginFrame();
  EXPECT_TRUE(axes.GetButtonUp(state, "Fire1"));
  EXPECT_FALSE(axes.GetButton(state, "Fire1"));
}

// Axes at rest skip their update while nothing moves them; whatever moves one after a stretch
// at rest (a key, the pointer, the wheel, a pad) shows in the very next update.
TEST(InputAxes, AxesAtRestWakeOnTheFirstInput) {
  InputEvent move{};
  move.kind = InputEvent::Kind::PointerMove;
  // Moving 40 across at sensitivity 0.1 gives the 4.0 expected of Mouse X.
  move.screen = {40, 0};
  move.hasPosition = true;
  InputEvent wheel{};
  wheel.kind = InputEvent::Kind::Scroll;
  wheel.value = 1;
  InputEvent added{};
  added.kind = InputEvent::Kind::JoystickAdded;
  added.device = 1;
  InputEvent stick{};
  stick.kind = InputEvent::Kind::JoystickAxis;
  stick.device = 1;
  stick.axis = 0;
  stick.value = 1;
  struct Case {
    const char* what;
    std::vector<InputEvent> events;
    const char* axis;
    float expected;
  };
  // The other values follow in the same way: the key gives 3 * 0.1 = 0.3, the wheel 1 * 1, and the
  // fully pushed stick (1 - 0.1) / 0.9 = 1 after its dead zone.
  const std::vector<Case> cases = {
      {"key", {Key(true, "d")}, "Horizontal", 0.3f},
      {"pointer", {move}, "Mouse X", 4.0f},
      {"wheel", {wheel}, "Wheel", 1.0f},
      {"pad", {added, stick}, "Stick", 1.0f},
  };
  // Mouse X and Wheel are both of type 1, mouse movement; axis 0 reads the sideways pointer motion
  // and axis 2 the wheel.
  const std::string text = Block("Horizontal", "left", "right", "a", "d", "3", "0.001", "3", 1, 0, 0, 0, 0) +
                           Block("Mouse X", "", "", "", "", "0", "0", "0.1", 0, 0, 1, 0, 0) +
                           Block("Wheel", "", "", "", "", "0", "0", "1", 0, 0, 1, 2, 0) +
                           Block("Stick", "", "", "", "", "0", "0.1", "1", 0, 0, 2, 0, 0);
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    InputAxes axes;
    axes.Load(AxisSettings::Parse(text, errors));
    ASSERT_TRUE(errors.empty());
    InputState state;
    // Several updates without input bring the axes to rest first; an event in the very first frame
    // would not show that a resting axis wakes.
    for (int i = 0; i < 5; ++i) {
      state.BeginFrame();
      axes.Update(state, 0.1f);
    }
    EXPECT_EQ(axes.GetAxis(c.axis), 0) << c.what;
    for (const InputEvent& e : c.events) state.Queue(e);
    state.BeginFrame();
    axes.Update(state, 0.1f);
    EXPECT_NEAR(axes.GetAxis(c.axis), c.expected, 1e-5) << c.what;
    EXPECT_NE(axes.GetAxisRaw(c.axis), 0) << c.what;
  }

  // A key axis let go comes back to 0 by gravity, frame by frame, before it rests again.
  std::vector<std::string> errors;
  InputAxes axes;
  axes.Load(AxisSettings::Parse(text, errors));
  InputState state;
  state.Queue(Key(true, "d"));
  state.BeginFrame();
  axes.Update(state, 0.1f);
  state.Queue(Key(false, "d"));
  // From 0.3 each update of 0.05 s takes off 0.15: 0.15, then 0. The third value shows that the
  // axis stops at 0 and does not swing past it.
  for (const float expected : {0.15f, 0.0f, 0.0f}) {
    state.BeginFrame();
    axes.Update(state, 0.05f);
    EXPECT_NEAR(axes.GetAxis("Horizontal"), expected, 1e-5);
  }
  // After this second rest the axis must again start from 0 and reach 0.3 in one update.
  state.Queue(Key(true, "d"));
  state.BeginFrame();
  axes.Update(state, 0.1f);
  EXPECT_NEAR(axes.GetAxis("Horizontal"), 0.3f, 1e-5);
}

TEST(Input, NamedButtonsAndAxesOfTheShippedFile) {
  vantor::testing::Harness h;
  h.KeyDown("left alt");
  h.Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  EXPECT_FALSE(Input::GetButton("Fire1"));
  h.KeyUp("left alt");
  // The release of the key and the press of the pointer fall in the same frame, so Fire2 going up
  // and Fire1 going down are both seen after one step. The pointer press acts as Fire1.
  h.PointerDown({0, 0}, 0);
  h.Frames(1);
  EXPECT_TRUE(Input::GetButtonUp("Fire2"));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));

  InputEvent pad{};
  pad.kind = InputEvent::Kind::JoystickAdded;
  pad.device = 3;
  pad.text = "Pad";
  h.app().input().Queue(pad);
  InputEvent stick{};
  stick.kind = InputEvent::Kind::JoystickAxis;
  stick.device = 3;
  stick.axis = 4;
  stick.value = 1;
  h.app().input().Queue(stick);
  h.Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("RightStickY3"), 1);
  // The axis of the same name for joystick 2 stays at 0, so an event moves only the axes of its
  // own device number.
  EXPECT_EQ(Input::GetAxis("RightStickY2"), 0);
  // The list is indexed by joystick number from 1, so the absent joysticks 1 and 2 keep empty
  // places before the third.
  EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "", "Pad"}));
}

TEST(Input, AnUnknownAxisIsOneErrorLinePerName) {
  vantor::testing::Harness h;
  h.Frames(1);
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
  EXPECT_FALSE(Input::GetButtonDown("NoSuchButton"));
  const auto errors = h.log.At(LogLevel::Error);
  // Three queries but two names: the repeated axis is reported once, and the button has its own
  // wording.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Input axis \"NoSuchAxis\" is not set up in ProjectSettings/InputManager.asset");
  EXPECT_EQ(errors[1], "Input button \"NoSuchButton\" is not set up in ProjectSettings/InputManager.asset");
}

// A full-screen ad holds the input: known axes read at rest and say nothing, as
// before the ad; the moment it is gone they read the pad again.
TEST(Input, AxesReadAtRestWhileTheGateIsClosed) {
  vantor::testing::Harness h;
  InputEvent pad{};
  pad.kind = InputEvent::Kind::JoystickAdded;
  pad.device = 1;
  pad.text = "Pad";
  h.app().input().Queue(pad);
  InputEvent stick{};
  stick.kind = InputEvent::Kind::JoystickAxis;
  stick.device = 1;
  stick.axis = 0;
  stick.value = 1;
  h.app().input().Queue(stick);
  h.Frames(1);
  // Its address stands for the holder of the gate; Close and Open are given the same one.
  const int holder = 0;
  InputGate::Close(&holder);
  EXPECT_EQ(Input::GetAxis("LeftStickX1"), 0);
  EXPECT_EQ(Input::GetAxisRaw("LeftStickX1"), 0);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  // The known axis and button read above must not be reported as unknown just because the gate
  // hides their values.
  EXPECT_TRUE(h.log.At(LogLevel::Error).empty()) << h.log.At(LogLevel::Error).front();
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
  EXPECT_EQ(h.log.At(LogLevel::Error).size(), 1u) << "an unknown name is still reported";
  InputGate::Open(&holder);
  // No frame has run since the gate opened, so the stick's value was kept behind it and did not
  // have to be sent again.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("LeftStickX1"), 1);
}

}  // namespace
}  // namespace engine
