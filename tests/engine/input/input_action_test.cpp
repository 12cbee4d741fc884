/*
 * Parses action assets from JSON, feeds them queued device events and checks which started,
 * performed and cancelled notifications come back. A test looks up an action, attaches recorders,
 * enables the asset or its map, then queues events and steps frames. A step first makes the queued
 * events current in the input state, then updates the actions against it. The update receives just
 * the state and the time, so an action takes part by being enabled, not by being handed over. The
 * tests at the end cover faulty asset text and lookups that find nothing.
 */
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_error.h"
#include "engine/input/input_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// The touch action asset the game builds (content/input/TouchControls.json): one
// pass-through action whose only binding has an empty path.
std::string TouchControlsText() {
  // VANTOR_SOURCE_DIR must expand to a string literal, as it is joined to the path at compile
  // time. A file that cannot be opened is not reported here: nothing is read and the caller gets
  // an empty text.
  std::ifstream in(VANTOR_SOURCE_DIR "/content/input/TouchControls.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tests find actions by these names and bindings refer to them by name, so renaming one means
// changing both. The composite row must stay ahead of its up, down, left and right parts, because
// a part without a composite is an error. Move also has a stick binding beside the composite, and
// Press is the one action with an interaction.
const char* kPlayer = R"({
  "name": "Player",
  "maps": [{
    "name": "Gameplay", "id": "m1",
    "actions": [
      {"name": "Jump", "type": "Button", "id": "a1", "expectedControlType": "Button", "processors": "", "interactions": ""},
      {"name": "Move", "type": "Value", "id": "a2", "expectedControlType": "Vector2", "processors": "", "interactions": ""},
      {"name": "Press", "type": "PassThrough", "id": "a3", "expectedControlType": "Button", "processors": "", "interactions": "Press"}
    ],
    "bindings": [
      {"name": "", "id": "b1", "path": "<Keyboard>/space", "groups": "Keyboard", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b2", "path": "<Gamepad>/buttonSouth", "groups": "Gamepad", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "WASD", "id": "b3", "path": "2DVector", "action": "Move", "isComposite": true, "isPartOfComposite": false},
      {"name": "up", "id": "b4", "path": "<Keyboard>/w", "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "down", "id": "b5", "path": "<Keyboard>/s", "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "left", "id": "b6", "path": "<Keyboard>/a", "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "right", "id": "b7", "path": "<Keyboard>/d", "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "", "id": "b8", "path": "<Gamepad>/leftStick", "groups": "Gamepad", "action": "Move", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b9", "path": "<Touchscreen>/primaryTouch/press", "groups": "Touch", "action": "Press", "isComposite": false, "isPartOfComposite": false}
    ]}],
  "controlSchemes": [{"name": "Keyboard", "bindingGroup": "Keyboard", "devices": [{"devicePath": "<Keyboard>", "isOptional": false, "isOR": false}]}]
})";

// A copy of what the callback context said at the moment of the call. The value is read both as a
// vector and as a float, so one record type serves buttons and sticks alike.
struct Heard {
  InputActionPhase phase;
  Vector2 value;
  float magnitude;
};

/// Records every notification of an action.
std::vector<Heard>& Listen(InputAction& action, std::vector<Heard>& heard) {
  // The lambda keeps a reference to the vector, which must therefore outlive the last
  // notification. Growing the vector is harmless, since the reference is to the vector and not to
  // its elements.
  auto record = [&heard](CallbackContext& c) {
    heard.push_back({c.phase(), c.ReadValue<Vector2>(), c.ReadValue<float>()});
  };
  // The same recorder goes on the three events, so the order of the entries is the order of the
  // notifications across them.
  action.started += record;
  action.performed += record;
  action.cancelled += record;
  return heard;
}

// Holds one input state and one clock for a test. Key and Queue merely store events; nothing
// reaches the actions until Step.
class Frames {
 public:
  void Key(const std::string& name, bool down) {
    InputEvent e{};
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = name;
    state.Queue(e);
  }
  void Queue(InputEvent e) { state.Queue(std::move(e)); }
  // BeginFrame has to come before UpdateAll, otherwise the actions would see the events queued for
  // this step one step late. The clock moves on by a sixtieth of a second per step, so the first
  // update runs at 1/60 and not at 0.
  void Step() {
    state.BeginFrame();
    time += 1.0 / 60;
    InputAction::UpdateAll(state, time);
  }
  InputState state;
  double time = 0;
};

using Phase = InputActionPhase;

TEST(InputAction, ButtonPressStartsPerformsAndReleaseCancels) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  // The path names the map and then the action. Passing true makes a missing action an exception
  // instead of a null pointer, so the result can be dereferenced at once.
  InputAction& jump = *asset->FindAction("Gameplay/Jump", true);
  std::vector<Heard> heard;
  Listen(jump, heard);
  asset->Enable();
  Frames f;
  f.Key("space", true);
  f.Step();
  f.Step();  // held: nothing new
  // One press gives two entries within the first step, and the second step adds none. This is an
  // ASSERT because the entries are indexed right after it.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].phase, Phase::Started);
  EXPECT_EQ(heard[1].phase, Phase::Performed);
  EXPECT_FLOAT_EQ(heard[1].magnitude, 1);
  f.Key("space", false);
  f.Step();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].phase, Phase::Cancelled);
  // Cancelled is what the callback sees; once the update is over the action rests in Waiting
  // again.
  EXPECT_EQ(jump.phase(), Phase::Waiting);
}

// Follows one composite through a single key, a diagonal and two opposite keys. The action starts
// once, performs again when its value changes, and cancels when the value returns to zero.
TEST(InputAction, TwoDimensionalCompositeFollowsTheKeys) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& move = *asset->FindAction("Move", true);
  std::vector<Heard> heard;
  Listen(move, heard);
  // Enabling the map is enough for its actions; the asset as a whole need not be enabled.
  asset->FindActionMap("Gameplay", true)->Enable();
  Frames f;
  f.Key("w", true);
  f.Step();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].phase, Phase::Started);
  EXPECT_EQ(heard[1].phase, Phase::Performed);
  EXPECT_EQ(heard[1].value, Vector2(0, 1));
  f.Key("d", true);
  f.Step();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].phase, Phase::Performed);
  // Up and right add to (1, 1), whose length is 1.41421, and 1 / 1.41421 gives 0.70711 for both
  // parts.
  EXPECT_NEAR(heard[2].value.x, 0.70710678f, 1e-5);  // diagonals are normalised
  EXPECT_NEAR(heard[2].value.y, 0.70710678f, 1e-5);
  // Four events fall into one frame, yet one notification follows: the action sees the state at
  // the frame's end, not the steps between. By then a and d are held, so x is -1 + 1 = 0 and y is
  // 0.
  f.Key("w", false);
  f.Key("d", false);
  f.Key("a", true);
  f.Key("d", true);  // left and right cancel out
  f.Step();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[3].phase, Phase::Cancelled);
  EXPECT_EQ(heard[3].value, Vector2(0, 0));
}

TEST(InputAction, GamepadStickReadsUpAsPositive) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& move = *asset->FindAction("Move", true);
  asset->Enable();
  Frames f;
  // The pad is announced ahead of its axis event in the same frame, and both use device 2.
  InputEvent added{};
  added.kind = InputEvent::Kind::JoystickAdded;
  added.device = 2;
  added.family = PadFamily::Xbox;
  f.Queue(added);
  InputEvent axis{};
  axis.kind = InputEvent::Kind::JoystickAxis;
  axis.device = 2;
  axis.axis = 1;
  axis.value = -0.5f;  // the legacy layer reads up as negative
  f.Queue(axis);
  f.Step();
  // The raw -0.5 on axis 1 comes out as +0.5 in y, while x stays 0 because no event touched the
  // other axis. The exact comparison works because 0.5 has an exact float form.
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0, 0.5f));
  EXPECT_EQ(move.phase(), Phase::Performed);
}

// An empty path is accepted when parsing and its binding is kept, but no input matches it. The
// checks on the binding count and on the enabled map rule out that the silence comes from a
// dropped binding or a disabled action.
TEST(InputAction, AnEmptyBindingPathNeverFires) {
  auto asset = InputActionAsset::FromJson(TouchControlsText());
  InputActionMap* map = asset->FindActionMap("New action map", true);
  InputAction& action = *map->FindAction("New action", true);
  EXPECT_EQ(action.type(), InputActionType::PassThrough);
  EXPECT_EQ(action.bindings().size(), 1u);
  EXPECT_TRUE(asset->controlSchemes().empty());
  std::vector<Heard> heard;
  Listen(action, heard);
  asset->Enable();
  EXPECT_TRUE(map->enabled());
  Frames f;
  // Keyboard, mouse and touch are tried together, so a path that matched just one kind of device
  // would show up too. The second step would catch a notification that arrives a frame late.
  for (const char* key : {"space", "mouse 0", "a"}) f.Key(key, true);
  InputEvent touch{};
  touch.kind = InputEvent::Kind::TouchDown;
  touch.screen = {5, 5};
  touch.hasPosition = true;
  f.Queue(touch);
  f.Step();
  f.Step();
  EXPECT_TRUE(heard.empty());
}

TEST(InputAction, PressInteractionOnTheTouchScreen) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& press = *asset->FindAction("Press", true);
  std::vector<Heard> heard;
  Listen(press, heard);
  asset->Enable();
  Frames f;
  InputEvent touch{};
  touch.kind = InputEvent::Kind::TouchDown;
  touch.device = 1;
  touch.screen = {300, 200};
  touch.hasPosition = true;
  f.Queue(touch);
  f.Step();
  // The same event is queued again with another kind, so the release carries the finger id of the
  // press. The step between them puts press and release into separate frames.
  touch.kind = InputEvent::Kind::TouchUp;
  f.Queue(touch);
  f.Step();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].phase, Phase::Started);
  EXPECT_EQ(heard[1].phase, Phase::Performed);
  EXPECT_EQ(heard[2].phase, Phase::Cancelled);
}

// Space and the pad button are pressed once and stay held to the end. From then on the phase
// changes solely because the mask or the device list changes.
TEST(InputAction, BindingMaskAndDeviceRestrictionSilenceOtherBindings) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& jump = *asset->FindAction("Jump", true);
  asset->Enable();
  Frames f;
  InputEvent added{};
  added.kind = InputEvent::Kind::JoystickAdded;
  added.device = 1;
  f.Queue(added);

  // Space is bound in the group Keyboard, so this mask silences it, while button 0 of pad 1 still
  // reaches the gamepad binding.
  asset->SetBindingMask(InputBinding::MaskByGroup("Gamepad"));
  f.Key("space", true);
  f.Step();
  EXPECT_EQ(jump.phase(), Phase::Waiting);
  f.Key("joystick 1 button 0", true);
  f.Step();
  EXPECT_EQ(jump.phase(), Phase::Performed);

  // The mask is lifted first so that the device list alone decides what follows.
  asset->SetBindingMask(std::nullopt);
  asset->SetDevices(std::vector<InputDevice>{InputDevice::Gamepad(2)});
  f.Step();
  EXPECT_EQ(jump.phase(), Phase::Waiting);  // pad 1 and the keyboard are not allowed
  // Space is still down from the start of the test, so allowing the keyboard performs the action
  // without a new press.
  asset->SetDevices(std::vector<InputDevice>{InputDevice::Keyboard()});
  f.Step();
  EXPECT_EQ(jump.phase(), Phase::Performed);
}

TEST(InputAction, DisableCancelsAnActionInProgressAndStopsDelivery) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& jump = *asset->FindAction("Jump", true);
  std::vector<Heard> heard;
  Listen(jump, heard);
  asset->Enable();
  Frames f;
  f.Key("space", true);
  f.Step();
  asset->Disable();
  // No step runs between Disable and this check, so the cancellation must be delivered inside
  // Disable itself.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].phase, Phase::Cancelled);
  EXPECT_FALSE(jump.enabled());
  // A release followed by a fresh press would be heard from an enabled action, which makes the
  // unchanged count meaningful.
  f.Key("space", false);
  f.Step();
  f.Key("space", true);
  f.Step();
  EXPECT_EQ(heard.size(), 3u);
}

// The expected single call covers both sides: a handler that survived removal would make it 2, and
// an owner barred after its removal would make it 0. The owner is no more than an address used as
// a key.
TEST(InputAction, ListenersAreRemovedByOwnerOnce) {
  auto asset = InputActionAsset::FromJson(kPlayer);
  InputAction& jump = *asset->FindAction("Jump", true);
  int calls = 0;
  int owner = 0;
  jump.performed.Add([&](CallbackContext&) { ++calls; }, &owner);
  jump.performed.RemoveOwner(&owner);
  jump.performed.RemoveOwner(&owner);  // nothing left to remove
  jump.performed.Add([&](CallbackContext&) { ++calls; }, &owner);
  asset->Enable();
  Frames f;
  f.Key("space", true);
  f.Step();
  EXPECT_EQ(calls, 1);
}

TEST(InputActionAsset, FaultsAreErrorsWithAClearMessage) {
  // Pairs a faulty text with the exact message it must give. Text that is not JSON is reported
  // without an asset name, as none could be read; the others name the asset and the place of the
  // fault.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"name\": \"A\", \"maps\": [", "Action asset: the text is not valid JSON"},
      {R"({"name": "A", "maps": [{"name": "M", "actions": [{"name": "x", "type": "Trigger"}]}]})",
       "action asset \"A\": maps[0].actions[0].type must be Value, Button or PassThrough, not \"Trigger\""},
      {R"({"name": "A", "maps": [{"name": "M", "actions": [], "bindings": [{"path": "<Keyboard>/a", "action": "Fly"}]}]})",
       "action asset \"A\": maps[0].bindings[0] names an unknown action \"Fly\" of map \"M\""},
      {R"({"name": "A", "maps": [{"actions": []}]})", "action asset \"A\": maps[0]: needs \"name\""},
      {R"({"name": "A", "maps": [{"name": "M", "actions": [{"name": "x", "processors": "wobble"}]}]})",
       "action asset \"A\": maps[0]: action \"x\": unknown processor \"wobble\""},
      {R"({"name": "A", "maps": [{"name": "M", "actions": [{"name": "x"}],
           "bindings": [{"name": "up", "path": "<Keyboard>/w", "action": "x", "isPartOfComposite": true}]}]})",
       "action asset \"A\": maps[0]: action \"x\", binding 0: a composite part (\"up\") without its composite"},
  };
  for (const auto& [json, message] : cases) {
    try {
      InputActionAsset::FromJson(json);
      // Reached when the faulty text was accepted. The failure does not end the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted: " << json;
    } catch (const InputActionError& e) {
      // The conversion to std::string makes this compare characters; two const char pointers would
      // be compared by address.
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(InputActionAsset, RequiredMapsAndActionsThatAreMissingAreErrors) {
  auto asset = InputActionAsset::FromJson(TouchControlsText());
  EXPECT_EQ(asset->FindActionMap("Other map"), nullptr);
  EXPECT_THROW(asset->FindActionMap("Other map", true), InputActionError);
  EXPECT_THROW(asset->FindActionMap("New action map", true)->FindAction("Old action", true), InputActionError);
  // A map can be looked up by its id as well as by its name, and the name matches regardless of
  // case. The id must stay the one in TouchControls.json.
  EXPECT_EQ(asset->FindActionMap("0ad86f5e-8fb2-4cf8-9032-c04c11915302"), asset->FindActionMap("new action map"));
  InputAction* action = asset->FindAction("New action map/New action", true);
  EXPECT_TRUE(asset->Contains(*action));
  InputAction stranger("Stranger");
  EXPECT_FALSE(asset->Contains(stranger));
  // Compares pointers, so the list must hold the very action that the lookup returned and not a
  // copy.
  EXPECT_EQ(asset->actions(), std::vector<InputAction*>{action});
}

}  // namespace
}  // namespace engine
