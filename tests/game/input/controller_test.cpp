/*
 * Checks that the pads of both families turn raw joystick events into button states and signed
 * axis values. Adding an InputManagerSingleton fills the static pads of InputManager, and each
 * frame then refreshes them. Tests queue an event, run a frame and read a pad, so a state is one
 * frame's view. The refresh goes through the Xbox pads before the PS4 pads, which decides what is
 * still updated when an axis is missing.
 */
#include "engine/input/input.h"
#include "game/input/input_manager.h"
#include "game/input/input_manager_singleton.h"
#include "tests/game/input/input_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantor::testing {
namespace {

// None means that no flag is set, as on a pad that has not been refreshed yet.
enum class State { None, Pressed, Holding, Released, Ready };

// Adds the four flags as 0 or 1, so the sum is the number of states set. More than one fails the
// test but still returns the first match in the order below.
State StateOf(const ControllerButton& b) {
  const int set = b.IsPressed() + b.IsHolding() + b.IsReleased() + b.IsReady();
  if (set == 0) return State::None;
  EXPECT_EQ(set, 1) << "more than one state at once";
  return b.IsPressed()    ? State::Pressed
         : b.IsHolding()  ? State::Holding
         : b.IsReleased() ? State::Released
                          : State::Ready;
}

class PadTest : public ::testing::Test {
 protected:
  // The pads are static, so every test adds the component anew to start from unrefreshed ones.
  void SetUp() override { h.Create("input").AddComponent<InputManagerSingleton>(); }

  Harness h{GameOptions()};
};

TEST_F(PadTest, AButtonGoesThroughPressedHoldingReleasedReady) {
  EXPECT_EQ(StateOf(InputManager::p1Xbox->A()), State::None);
  h.JoystickButton(1, 0, true);
  std::vector<State> seen;
  for (int frame = 0; frame < 5; ++frame) {
    // The press was queued before frame 0 and the release arrives before frame 3. That gives
    // Pressed in frame 0, Holding in 1 and 2, Released in 3 and Ready in 4.
    if (frame == 3) h.JoystickButton(1, 0, false);
    h.Frames(1);
    seen.push_back(StateOf(InputManager::p1Xbox->A()));
  }
  EXPECT_EQ(seen, (std::vector<State>{State::Pressed, State::Holding, State::Holding, State::Released, State::Ready}));
}

using XboxButton = std::function<const ControllerButton&(const XboxController&)>;
using PS4Button = std::function<const ControllerButton&(const PS4Controller&)>;

TEST_F(PadTest, NamedButtonsFollowTheButtonOrderOfEachFamily) {
  // Each pair holds an accessor and the raw button number that must trigger it. Both families
  // listen to the same joystick, so raw button 0 is A on one pad and Square on the other.
  const std::vector<std::pair<XboxButton, int>> xbox = {{&XboxController::A, 0},
                                                        {&XboxController::B, 1},
                                                        {&XboxController::X, 2},
                                                        {&XboxController::Y, 3},
                                                        {&XboxController::LeftBumper, 4},
                                                        {&XboxController::RightBumper, 5},
                                                        {&XboxController::Back, 6},
                                                        {&XboxController::Start, 7},
                                                        {&XboxController::LeftStickClick, 8},
                                                        {&XboxController::RightStickClick, 9}};
  const std::vector<std::pair<PS4Button, int>> ps4 = {{&PS4Controller::Square, 0},
                                                      {&PS4Controller::X, 1},
                                                      {&PS4Controller::Circle, 2},
                                                      {&PS4Controller::Triangle, 3},
                                                      {&PS4Controller::L1, 4},
                                                      {&PS4Controller::R1, 5},
                                                      {&PS4Controller::L2, 6},
                                                      {&PS4Controller::R2, 7},
                                                      {&PS4Controller::Share, 8},
                                                      {&PS4Controller::Options, 9},
                                                      {&PS4Controller::LeftStickClick, 10},
                                                      {&PS4Controller::RightStickClick, 11},
                                                      {&PS4Controller::PSButton, 12},
                                                      {&PS4Controller::TouchpadButton, 13}};
  // Raw buttons 10 to 13 exist only in the PS4 table; for them every Xbox accessor must stay
  // unpressed. The b % 10 below keeps the index inside the ten Xbox buttons, so 13 looks at button
  // 3.
  for (int b = 0; b < 14; ++b) {
    h.JoystickButton(1, b, true);
    h.Frames(1);
    for (const auto& [button, index] : xbox)
      EXPECT_EQ(button(*InputManager::p1Xbox).IsPressed(), index == b)
          << "A/B/X/Y button " << index << ", pressed " << b;
    for (const auto& [button, index] : ps4)
      EXPECT_EQ(button(*InputManager::p1PS4).IsPressed(), index == b) << "shape button " << index << ", pressed " << b;
    // Pad 1 of either family is joystick 1 only.
    EXPECT_FALSE(InputManager::p2Xbox->buttons()[static_cast<size_t>(b % 10)].IsPressed());
    EXPECT_FALSE(InputManager::p2PS4->buttons()[static_cast<size_t>(b)].IsPressed());
    // The release needs its own frame, so that this button has left Pressed before the next one
    // goes down.
    h.JoystickButton(1, b, false);
    h.Frames(1);
  }
}

TEST_F(PadTest, LastPadOfTheFirstFamilyReadsJoystickEight) {
  for (int b = 0; b < XboxController::kButtons; ++b) {
    // The codes checked here fit 350 + 20 * pad + button, with the pad counted from zero: pad 7
    // starts at 350 + 140 = 490, and button 13 of pad 3 is 350 + 60 + 13 = 423.
    EXPECT_EQ(XboxController::xboxKeyCodes[7][static_cast<size_t>(b)], 490 + b);
    EXPECT_EQ(InputManager::p8Xbox->buttons()[static_cast<size_t>(b)].joystickButtonCode(), 490 + b);
  }
  EXPECT_EQ(XboxController::xboxKeyCodes[0][0], 350);
  EXPECT_EQ(PS4Controller::ps4KeyCodes[0][13], 363);
  EXPECT_EQ(PS4Controller::ps4KeyCodes[3][0], 410);
  EXPECT_EQ(PS4Controller::ps4KeyCodes[3][13], 423);
  // The axis number counts from one because it ends the axis names, while playerIndex counts from
  // zero.
  EXPECT_EQ(InputManager::p8Xbox->axisPlayerIndex(), 8);

  h.JoystickButton(8, 9, true);
  h.Frames(1);
  EXPECT_TRUE(InputManager::p8Xbox->RightStickClick().IsPressed());
  EXPECT_FALSE(InputManager::p1Xbox->RightStickClick().IsPressed());
}

struct AxisCase {
  std::string axis;  // base name; the pad's number is appended
  // A callable rather than a number, because the pad must be read after the axes have moved.
  std::function<float()> value;
  bool negated;
};

/// Pushes every axis of `joystick` to its own value, then checks that each pad
/// value is the named axis of that joystick (with the sign of the table).
void ExpectAxesOf(Harness& h, int joystick, const std::vector<AxisCase>& cases) {
  PlugPad(h, joystick);
  h.Frames(1);
  // The values run from 0.3 to 0.93 and all differ, so an accessor wired to the wrong axis reads a
  // different number.
  for (int axis = 0; axis < 10; ++axis) MoveAxis(h, joystick, axis, 0.3f + 0.07f * static_cast<float>(axis));
  h.Frames(1);
  for (const AxisCase& c : cases) {
    const std::string name = c.axis + std::to_string(joystick);
    const float read = engine::Input::GetAxis(name);
    // Without this check an axis stuck at zero would pass the comparison below with either sign.
    EXPECT_NE(read, 0.0f) << name;
    EXPECT_FLOAT_EQ(c.value(), c.negated ? -read : read) << name;
  }
}

TEST_F(PadTest, AnalogValuesReadTheAxesEndingInThePadNumber) {
  // The last pad of each family is used, so a name built with the wrong number would read a
  // joystick at rest.
  const XboxController& x = *InputManager::p8Xbox;
  ExpectAxesOf(h, 8,
               {{"LeftStickX", [&] { return x.LeftStickX(); }, false},
                {"LeftStickY", [&] { return x.LeftStickY(); }, true},
                {"RightStickX", [&] { return x.RightStickX(); }, false},
                {"RightStickY", [&] { return x.RightStickY(); }, true},
                {"DPadX", [&] { return x.DPadX(); }, false},
                {"DPadY", [&] { return x.DPadY(); }, false},
                {"LeftTrigger", [&] { return x.LeftTrigger(); }, false},
                {"RightTrigger", [&] { return x.RightTrigger(); }, false},
                {"DualTrigger", [&] { return x.DualTrigger(); }, false}});
  const PS4Controller& p = *InputManager::p4PS4;
  ExpectAxesOf(h, 4,
               {{"LeftAnalogX", [&] { return p.LeftAnalogX(); }, false},
                {"LeftAnalogY", [&] { return p.LeftAnalogY(); }, true},
                {"RightAnalogX", [&] { return p.RightAnalogX(); }, false},
                {"RightAnalogY", [&] { return p.RightAnalogY(); }, true},
                {"ArrowKeysX", [&] { return p.ArrowKeysX(); }, false},
                {"ArrowKeysY", [&] { return p.ArrowKeysY(); }, false},
                {"L2Axis", [&] { return p.L2Axis(); }, false},
                {"R2Axis", [&] { return p.R2Axis(); }, false}});
  // Joystick 1 stayed at rest.
  EXPECT_EQ(InputManager::p1Xbox->LeftStickX(), 0.0f);
  EXPECT_EQ(InputManager::p1PS4->LeftAnalogX(), 0.0f);
}

TEST_F(PadTest, VerticalSticksPushedUpReadMinusOneButTheDirectionPadDoesNot) {
  PlugPad(h, 1);
  h.Frames(1);
  // Axis 1 feeds both left sticks, 4 and 5 the two right sticks, 6 and 7 the two direction pads.
  // One raw value of +1 on each therefore shows which accessors flip the sign.
  for (int axis : {1, 4, 5, 6, 7}) MoveAxis(h, 1, axis, 1.0f);
  h.Frames(1);
  const XboxController& x = *InputManager::p1Xbox;
  const PS4Controller& p = *InputManager::p1PS4;
  EXPECT_EQ(x.LeftStickY(), -1.0f);
  EXPECT_EQ(x.RightStickY(), -1.0f);
  EXPECT_EQ(x.DPadY(), 1.0f);
  EXPECT_EQ(p.LeftAnalogY(), -1.0f);
  EXPECT_EQ(p.RightAnalogY(), -1.0f);
  EXPECT_EQ(p.ArrowKeysY(), 1.0f);
}

TEST_F(PadTest, EachInitializeReplacesThePadsWithFreshOnes) {
  h.JoystickButton(1, 0, true);
  h.Frames(2);
  // Holding the old pad keeps its memory in use, so the new pad cannot land at the same address
  // and make the inequality below fail by chance.
  const auto before = InputManager::p1Xbox;
  ASSERT_TRUE(before->A().IsHolding());

  h.Create("second").AddComponent<InputManagerSingleton>();
  ASSERT_EQ(InputManager::xboxControllers.size(), 8u);
  ASSERT_EQ(InputManager::ps4Controllers.size(), 4u);
  EXPECT_NE(InputManager::p1Xbox, before);
  // The new pads exist but no frame has refreshed them, so the held button does not show yet.
  EXPECT_EQ(StateOf(InputManager::p1Xbox->A()), State::None);
  // The named pointers and the vector entries must be the same objects; otherwise code using one
  // would miss refreshes made through the other.
  const std::shared_ptr<XboxController> xbox[] = {InputManager::p1Xbox, InputManager::p2Xbox, InputManager::p3Xbox,
                                                  InputManager::p4Xbox, InputManager::p5Xbox, InputManager::p6Xbox,
                                                  InputManager::p7Xbox, InputManager::p8Xbox};
  const std::shared_ptr<PS4Controller> ps4[] = {InputManager::p1PS4, InputManager::p2PS4, InputManager::p3PS4,
                                                InputManager::p4PS4};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(xbox[i], InputManager::xboxControllers[i]);
    EXPECT_EQ(xbox[i]->playerIndex(), static_cast<int>(i));
  }
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ps4[i], InputManager::ps4Controllers[i]);
    EXPECT_EQ(ps4[i]->playerIndex(), static_cast<int>(i));
  }
  h.Frames(1);
  // The fresh pad goes straight to Holding without passing Pressed: the state comes from the
  // joystick's input, which went down two frames earlier, not from a history kept in the pad.
  EXPECT_TRUE(InputManager::p1Xbox->A().IsHolding());
}

TEST(PadConstruction, RefusesPadNumbersOutsideItsTable) {
  // Valid numbers are 0 to 7 here and 0 to 3 for the PS4 family, so each loop tries the values
  // just outside both ends.
  for (int index : {-1, 8}) EXPECT_THROW(XboxController{index}, std::out_of_range) << index;
  for (int index : {-1, 4}) EXPECT_THROW(PS4Controller{index}, std::out_of_range) << index;
}

TEST(PadRefresh, AnAxisTheSettingsLackEndsTheFramesRefreshThere) {
  // Settings with the first two axes of pad 1 and the first of the second family only.
  std::string blocks;
  // Writes one settings entry per axis, all on joystick 1 with no dead zone and sensitivity 1, so
  // a raw 0.5 reads back as exactly 0.5.
  for (const auto& [name, axis] :
       {std::pair<const char*, int>{"LeftStickX1", 0}, {"LeftStickY1", 1}, {"LeftAnalogX1", 0}})
    blocks += std::string("  - serializedVersion: 3\n    m_Name: ") + name +
              "\n    descriptiveName: \n    descriptiveNegativeName: \n    negativeButton: \n    positiveButton: \n"
              "    altNegativeButton: \n    altPositiveButton: \n    gravity: 0\n    dead: 0\n    sensitivity: 1\n"
              "    snap: 0\n    invert: 0\n    type: 2\n    axis: " +
              std::to_string(axis) + "\n    joyNum: 1\n";
  TempDir dir;
  WriteFile(dir / "ProjectSettings/InputManager.asset", "InputManager:\n  m_Axes:\n" + blocks);
  // The game finds ProjectSettings beside its content directory, so both are made under the same
  // temporary directory.
  std::filesystem::create_directories(dir / "content");
  Harness h{GameOptions((dir / "content").string())};
  h.Create("input").AddComponent<InputManagerSingleton>();
  PlugPad(h, 1);
  h.Frames(1);
  MoveAxis(h, 1, 0, 0.5f);
  MoveAxis(h, 1, 1, 0.5f);
  h.JoystickButton(1, 0, true);
  h.Frames(1);

  EXPECT_EQ(InputManager::p1Xbox->LeftStickX(), 0.5f);
  EXPECT_EQ(InputManager::p1Xbox->LeftStickY(), -0.5f);
  // Raw button 0 is seen although the same pad's third axis is missing, so a pad's buttons are
  // refreshed before its axes.
  EXPECT_TRUE(InputManager::p1Xbox->A().IsPressed());
  EXPECT_TRUE(h.log.Contains(engine::LogLevel::Error,
                             "Input axis \"RightStickX1\" is not set up in ProjectSettings/InputManager.asset"));
  // Nothing after the missing axis was refreshed.
  EXPECT_FALSE(InputManager::p2Xbox->A().IsReady());
  // Square shares raw button 0 with A and would be Pressed had the refresh come this far.
  EXPECT_FALSE(InputManager::p1PS4->Square().IsPressed());
  // LeftAnalogX1 is in the settings and its raw axis stands at 0.5, so zero here means the pad was
  // not reached.
  EXPECT_EQ(InputManager::p1PS4->LeftAnalogX(), 0.0f);
}

}  // namespace
}  // namespace vantor::testing
