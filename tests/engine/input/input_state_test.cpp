#include "engine/input/input.h"
#include "engine/input/input_gate.h"
#include "engine/input/sdl_input.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

InputEvent Key(InputEvent::Kind kind, const std::string& name) {
  InputEvent e{};
  e.kind = kind;
  e.key = name;
  return e;
}

// The pad's name travels in the text field, not in the key field. Slots count from 1.
InputEvent Pad(InputEvent::Kind kind, int slot, const std::string& name = {}) {
  InputEvent e{};
  e.kind = kind;
  e.device = slot;
  e.text = name;
  return e;
}

// The device field carries the finger id, which comes back as the touch's fingerId.
InputEvent Finger(InputEvent::Kind kind, int finger, Vector2 at) {
  InputEvent e{};
  e.kind = kind;
  e.device = finger;
  e.screen = at;
  e.hasPosition = true;
  return e;
}

// One row is one frame: what is queued before it and the three answers expected in it.
struct KeyFrame {
  const char* queued;  // "down", "up", "tap" (both in one frame) or ""
  bool down, held, up;
};

// One state runs through the whole table, so a row depends on those before it. The release in the
// last row, for instance, changes nothing because the tap before it has already left the key up.
TEST(InputState, KeyStateAcrossFrames) {
  const KeyFrame frames[] = {
      {"", false, false, false},  {"down", true, true, false},
      {"", false, true, false},   {"down", false, true, false},  // a repeated press while held is no new press
      {"up", false, false, true}, {"", false, false, false},
      {"tap", true, false, true}, {"up", false, false, false},  // releasing a key that is up changes nothing
  };
  InputState state;
  for (size_t i = 0; i < std::size(frames); ++i) {
    const std::string q = frames[i].queued;
    // A tap passes both conditions and queues down before up, giving pressed and released in the
    // same frame with held false. The spelling differs between events and queries because key
    // names match regardless of case.
    if (q == "down" || q == "tap") state.Queue(Key(InputEvent::Kind::KeyDown, "Left Ctrl"));
    if (q == "up" || q == "tap") state.Queue(Key(InputEvent::Kind::KeyUp, "left ctrl"));
    state.BeginFrame();
    EXPECT_EQ(state.GetKeyDown("left ctrl"), frames[i].down) << "frame " << i;
    EXPECT_EQ(state.GetKey("LEFT CTRL"), frames[i].held) << "frame " << i;
    EXPECT_EQ(state.GetKeyUp("left ctrl"), frames[i].up) << "frame " << i;
  }
}

TEST(InputState, MouseButtonsFollowPointerEvents) {
  InputState state;
  InputEvent down{};
  down.kind = InputEvent::Kind::PointerDown;
  down.button = 1;
  down.screen = {10, 20};
  down.hasPosition = true;
  state.Queue(down);
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  EXPECT_FALSE(state.GetMouseButton(0));
  EXPECT_EQ(state.pointerPosition(), Vector2(10, 20));
  InputEvent move{};
  move.kind = InputEvent::Kind::PointerMove;
  move.screen = {15, 18};
  move.hasPosition = true;
  state.Queue(move);
  state.BeginFrame();
  // The delta is the new position minus the last: (15 - 10, 18 - 20) = (5, -2).
  EXPECT_EQ(state.pointerDelta(), Vector2(5, -2));
  EXPECT_TRUE(state.GetMouseButton(1));
  EXPECT_FALSE(state.GetMouseButtonDown(1));
}

// The joystick rows fit 330 + 20 * joystick + button: joystick 8 with button 19 is 330 + 160 + 19
// = 509. Joystick 0 stands for whichever pad, which gives the range 330 to 349.
TEST(InputState, KeyCodesNameJoystickButtonsMouseAndKeys) {
  const std::pair<int, const char*> cases[] = {
      {350, "joystick 1 button 0"},
      {369, "joystick 1 button 19"},
      {490, "joystick 8 button 0"},
      {509, "joystick 8 button 19"},
      {330, "joystick button 0"},
      {349, "joystick button 19"},
      {323, "mouse 0"},
      {97, "a"},
      {306, "left ctrl"},
      {13, "return"},
      {273, "up"},
      {27, "escape"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(InputState::KeyOfCode(code), name) << code;
  EXPECT_EQ(JoystickButtonCode(1, 0), 350);
  EXPECT_EQ(JoystickButtonCode(8, 19), 509);
}

TEST(InputState, AnyPadButtonStaysHeldWhileSomePadHoldsIt) {
  InputState state;
  state.Queue(Key(InputEvent::Kind::KeyDown, "joystick 1 button 2"));
  state.Queue(Key(InputEvent::Kind::KeyDown, "joystick 2 button 2"));
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyDown("joystick button 2"));
  // One of two holders lets go, so the shared button stays held and reports no release. That comes
  // with the second pad's release.
  state.Queue(Key(InputEvent::Kind::KeyUp, "joystick 1 button 2"));
  state.BeginFrame();
  EXPECT_TRUE(state.GetKey("joystick button 2"));
  EXPECT_FALSE(state.GetKeyUp("joystick button 2"));
  state.Queue(Key(InputEvent::Kind::KeyUp, "joystick 2 button 2"));
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyUp("joystick button 2"));
}

TEST(InputState, JoystickNamesKeepASlotPerPadWithEmptyNameWhenUnplugged) {
  InputState state;
  state.Queue(Pad(InputEvent::Kind::JoystickAdded, 1, "Pad A"));
  state.Queue(Pad(InputEvent::Kind::JoystickAdded, 2, "Pad B"));
  state.BeginFrame();
  ASSERT_EQ(state.joystickNames(), (std::vector<std::string>{"Pad A", "Pad B"}));

  // An axis value and a held button are set up first, so that unplugging has something to reset.
  InputEvent axis = Pad(InputEvent::Kind::JoystickAxis, 1);
  axis.axis = 3;
  axis.value = 0.75f;
  state.Queue(axis);
  state.Queue(Key(InputEvent::Kind::KeyDown, "joystick 1 button 0"));
  state.BeginFrame();
  EXPECT_FLOAT_EQ(state.JoystickAxis(1, 3), 0.75f);

  state.Queue(Pad(InputEvent::Kind::JoystickRemoved, 1));
  state.BeginFrame();
  // The empty name keeps the first slot occupied, so Pad B is still number 2 and its button names
  // stay valid.
  EXPECT_EQ(state.joystickNames(), (std::vector<std::string>{"", "Pad B"}));
  EXPECT_FALSE(state.JoystickConnected(1));
  EXPECT_EQ(state.JoystickAxis(1, 3), 0);
  // An unplugged pad lets go of its buttons.
  EXPECT_TRUE(state.GetKeyUp("joystick 1 button 0"));
  // The shared button falls as well, because no other pad was holding it.
  EXPECT_FALSE(state.GetKey("joystick button 0"));
}

// The first finger acts as mouse button 0 and moves the pointer; later fingers appear in the touch
// list alone.
TEST(InputState, FirstTouchDrivesThePointerAndAllTouchesAreListed) {
  InputState state;
  state.Queue(Finger(InputEvent::Kind::TouchDown, 7, {100, 200}));
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  EXPECT_EQ(state.pointerPosition(), Vector2(100, 200));

  state.Queue(Finger(InputEvent::Kind::TouchDown, 9, {500, 600}));
  state.Queue(Finger(InputEvent::Kind::TouchMove, 7, {110, 190}));
  state.BeginFrame();
  ASSERT_EQ(state.touches().size(), 2u);
  EXPECT_EQ(state.touches()[0].phase, TouchPhase::Moved);
  // Finger 7 went from (100, 200) to (110, 190), a change of (10, -10).
  EXPECT_EQ(state.touches()[0].deltaPosition, Vector2(10, -10));
  EXPECT_EQ(state.touches()[1].phase, TouchPhase::Began);
  EXPECT_EQ(state.pointerPosition(), Vector2(110, 190));  // the second finger does not move it

  state.Queue(Finger(InputEvent::Kind::TouchUp, 7, {110, 190}));
  state.Queue(Finger(InputEvent::Kind::TouchMove, 9, {520, 600}));
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  // A lifted finger stays in the list for the frame of its release, so its end can be seen, and
  // drops out in the next.
  EXPECT_EQ(state.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(state.pointerPosition(), Vector2(110, 190));

  state.BeginFrame();
  ASSERT_EQ(state.touches().size(), 1u);
  EXPECT_EQ(state.touches()[0].fingerId, 9);
  EXPECT_EQ(state.touches()[0].phase, TouchPhase::Stationary);
  // Finger 9 is still down but does not take over the pointer from the lifted first finger.
  EXPECT_FALSE(state.GetMouseButton(0));
}

TEST(Input, JoystickButtonCodesThroughTheRunningGame) {
  vantor::testing::Harness h;
  // Takes the lowest and the highest pad number. Button 5 has code 355 on pad 1, 495 on pad 8 and
  // 335 for whichever pad.
  for (int joystick : {1, 8}) {
    const int code = JoystickButtonCode(joystick, 5);
    h.JoystickButton(joystick, 5, true);
    h.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(code)) << joystick;
    EXPECT_TRUE(Input::GetKeyDown(JoystickButtonCode(0, 5))) << joystick;
    EXPECT_FALSE(Input::GetKey(JoystickButtonCode(joystick == 1 ? 8 : 1, 5)));
    h.Frames(1);
    EXPECT_TRUE(Input::GetKey(code));
    EXPECT_FALSE(Input::GetKeyDown(code));
    // The release also clears the shared code 335, which the second pass expects to see newly
    // pressed.
    h.JoystickButton(joystick, 5, false);
    h.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(code));
    EXPECT_FALSE(Input::GetKey(code));
  }
}

// A stand-in belongs to the input system of the runtime it was made in: it
// nests, it outranks a closed gate, and it ends with its scope.
TEST(Input, AStandInIsReadInsteadOfTheDeviceWhileItLives) {
  vantor::testing::Harness h;
  h.KeyDown("space");
  h.Frames(1);
  // This state is stepped once, before it stands in, and no frame runs afterwards. The press of a
  // therefore still counts as new inside the block.
  InputState recorded;
  recorded.Queue(Key(InputEvent::Kind::KeyDown, "a"));
  recorded.BeginFrame();
  InputState inner;
  ASSERT_TRUE(Input::GetKey("space"));
  {
    const InputStandIn outer(recorded);
    EXPECT_FALSE(Input::GetKey("space")) << "the player's own key is not seen";
    EXPECT_TRUE(Input::GetKeyDown("a"));
    {
      const InputStandIn nested(inner);
      EXPECT_FALSE(Input::GetKey("a")) << "the innermost stand-in is read";
    }
    EXPECT_TRUE(Input::GetKey("a")) << "the outer one again once the inner ends";
    InputGate::Close(&h);
    EXPECT_TRUE(Input::GetKey("a")) << "recorded input plays on behind a closed gate";
    InputGate::Open(&h);
  }
  // Space was not released in the meantime, so the device's own state shows through again
  // unchanged.
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_FALSE(Input::GetKey("a"));
}

// The keypad keys keep names of their own: its Enter becomes enter while the main key stays
// return, and its digits are put in brackets.
TEST(SdlInput, KeyNamesAreTheLegacyNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Left Ctrl", "left ctrl"},
      {"Left Alt", "left alt"},
      {"Return", "return"},
      {"Keypad Enter", "enter"},
      {"Keypad 1", "[1]"},
      {"Up", "up"},
      {"A", "a"},
      {"Escape", "escape"},
      {"Space", "space"},
      {"Left GUI", "left cmd"},
  };
  for (const auto& [sdl, legacy] : cases) EXPECT_EQ(SdlInput::KeyName(sdl), legacy) << sdl;
}

}  // namespace
}  // namespace engine
